// Helpers of the button tests alone: a surface to paint buttons into (on the harness's
// DibSurface), and reference drawing to compare with. The watchdog, waiting and input come
// from WinHarness.h. Windows-only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/Controls_win.h"
#include "image/PngDraw_win.h"
#include "image/PngImage.h"
#include "DibSurface_win.h"

namespace wtest {

// A surface to paint buttons into, filled with one colour, read as COLORREF.
class Surface {
 public:
  Surface(int width, int height, COLORREF background) : dib_(width, height) { Fill(background); }

  HDC dc() const { return dib_.dc(); }
  int width() const { return dib_.width(); }
  int height() const { return dib_.height(); }

  void Fill(COLORREF color) {
    dib_.Fill((uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) | GetBValue(color));
  }
  COLORREF Pixel(int x, int y) const {
    const uint32_t v = dib_.At(x, y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Bounding box of the pixels that are not `background` (empty rect when none).
  RECT InkBox(COLORREF background) const {
    RECT box{width(), height(), 0, 0};
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (Pixel(x, y) != background) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right == 0) return RECT{0, 0, 0, 0};
    return box;
  }
  // First differing pixel as text, or empty when both surfaces are equal.
  std::string Diff(const Surface& other) const {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (Pixel(x, y) != other.Pixel(x, y)) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "(%d,%d): got %06lx want %06lx", x, y, (unsigned long)Pixel(x, y),
                        (unsigned long)other.Pixel(x, y));
          return buf;
        }
    return {};
  }

 private:
  qztest::DibSurface dib_;
};

// A solid image of one colour and alpha.
inline pngimage::TPNGObject SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  pngimage::TPNGObject image;
  image.AssignRGBA8(width, height, rgba.data());
  return image;
}

// A caption (GBK) as the characters a button draws.
inline std::wstring CaptionChars(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int n = MultiByteToWideChar(936, 0, text.data(), int(text.size()), &wide[0], int(wide.size()));
  wide.resize(n > 0 ? size_t(n) : 0);
  return wide;
}

// Draws text the way a button caption is drawn: one line, transparent, clipped.
inline void ReferenceText(HDC dc, const forms::TFont& font, COLORREF color, const RECT& clip, int x, int y,
                          const std::string& text) {
  const std::wstring wide = CaptionChars(text);
  const base::SelectScope select(dc, font.Handle());
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, wide.data(), UINT(wide.size()), nullptr);
}

inline SIZE TextSize(const forms::TFont& font, const std::string& text) {
  const std::wstring wide = CaptionChars(text);
  Surface s(1, 1, 0);
  const base::SelectScope select(s.dc(), font.Handle());
  SIZE size{};
  GetTextExtentPoint32W(s.dc(), wide.data(), int(wide.size()), &size);
  return size;
}

}  // namespace wtest
