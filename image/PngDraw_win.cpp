// Painting an image with per-pixel alpha: its premultiplied pixels go into a 32-bit top-down
// DIB section, which AlphaBlend composes over the target. AlphaBlend takes logical
// coordinates, so the target's viewport origin and clip region apply as for any drawing.
#include "image/PngDraw_win.h"

#include <cstring>

#include "base/WinHandles_win.h"

namespace pngimage {

void DrawPNG(HDC dc, int x, int y, const TPNGObject& image) {
  if (dc == nullptr || image.Empty()) return;
  const int width = image.Width(), height = image.Height();
  const std::vector<uint8_t>& pixels = image.PremultipliedBGRA();

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, like the pixel buffer
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // Declared first, so it is released last: after the DC it is selected into.
  base::UniqueBitmap bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap.get() || !bits) return;  // out of GDI resources: nothing sensible to draw
  std::memcpy(bits, pixels.data(), pixels.size());

  base::UniqueMemoryDc source(CreateCompatibleDC(dc));
  if (!source.get()) return;
  base::SelectScope selected(source.get(), bitmap.get());
  if (!selected.ok()) return;

  BLENDFUNCTION blend = {};
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = 255;
  blend.AlphaFormat = AC_SRC_ALPHA;
  AlphaBlend(dc, x, y, width, height, source.get(), 0, 0, width, height, blend);
}

}  // namespace pngimage
