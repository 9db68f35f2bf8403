// Reading pixels from the screen DC and saving them as a BMP.
#include <cstdio>

#include "DibSurface_win.h"
#include "WinHarness.h"

namespace qztest {

ScreenShot ScreenShot::Take(const RECT& r) {
  ScreenShot shot;
  shot.width_ = r.right - r.left;
  shot.height_ = r.bottom - r.top;
  // An empty or inverted rectangle returns those sizes with no pixels.
  if (shot.width_ <= 0 || shot.height_ <= 0) return shot;
  ScreenDc screen;
  const DibSurface copy(shot.width_, shot.height_);
  // When the surface cannot be made, a default shot is returned, not one with sizes but no pixels.
  if (!copy.ok()) return ScreenShot();  // empty: nothing to read
  BitBlt(copy.dc(), 0, 0, shot.width_, shot.height_, screen.get(), r.left, r.top, SRCCOPY);
  const uint32_t* px = copy.Bits();
  // The pixel count is computed in size_t, so width times height does not overflow int.
  shot.pixels_.assign(px, px + static_cast<size_t>(shot.width_) * shot.height_);
  for (uint32_t& p : shot.pixels_) p &= 0xFFFFFF;  // BGRX in memory reads as 0x00RRGGBB
  return shot;
}

COLORREF ScreenShot::ColorAt(int x, int y) const {
  const uint32_t p = At(x, y);
  // Rebuilds a COLORREF from the stored 0x00RRGGBB value, whose byte order differs.
  return RGB(R(p), G(p), B(p));
}

// The two corners are converted separately. The result is the client area in screen coordinates.
RECT ClientRectOnScreen(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ClientToScreen(hwnd, &tl);
  ClientToScreen(hwnd, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

// `c` is in client coordinates. Only its origin is converted, and its size is kept.
ScreenShot TakeClientShot(HWND hwnd, const RECT& c) {
  POINT tl{c.left, c.top};
  ClientToScreen(hwnd, &tl);
  return ScreenShot::Take(RECT{tl.x, tl.y, tl.x + (c.right - c.left), tl.y + (c.bottom - c.top)});
}

ScreenShot TakeClientShot(HWND hwnd) { return ScreenShot::Take(ClientRectOnScreen(hwnd)); }

// Straight from the screen DC: exact on a 24-bit display, and cheap enough to poll every
// millisecond.
COLORREF ScreenPixel(int x, int y) {
  ScreenDc screen;
  return GetPixel(screen.get(), x, y);
}

// Client coordinates are converted to the screen point that ScreenPixel reads.
COLORREF ClientPixel(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return ScreenPixel(p.x, p.y);
}

std::string ColorText(COLORREF c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

bool ScreenShot::SaveBmp(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Each 24-bit row is padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes,
  // rounded up to 16.
  const int row = (width_ * 3 + 3) & ~3;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(row) * height_;
  ih.biSize = sizeof ih;
  ih.biWidth = width_;
  ih.biHeight = height_;  // bottom-up
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::vector<uint8_t> line(row, 0);
  // Rows are written from the last to the first, matching the positive (bottom-up) height.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      uint32_t p = At(x, y);
      line[x * 3] = B(p);
      line[x * 3 + 1] = G(p);
      line[x * 3 + 2] = R(p);
    }
    std::fwrite(line.data(), 1, line.size(), f);
  }
  // The result is whether fclose succeeds.
  return std::fclose(f) == 0;
}

}  // namespace qztest
