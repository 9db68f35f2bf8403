// Helpers of the button tests alone: a 32-bit memory surface to paint buttons into, and
// reference drawing to compare with (owners from forms/WinHandles.h, since these tests
// link the toolkit). The watchdog, waiting and input come from WinHarness.h. Windows-only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../forms/Controls.h"
#include "../../forms/WinHandles.h"
#include "../../image/PngDraw_win.h"
#include "../../image/PngImage.h"

namespace wtest {

// A top-down 32-bit DIB selected into a memory DC, filled with one colour.
class Surface {
 public:
  Surface(int width, int height, COLORREF background) : width_(width), height_(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_.reset(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc_.get(), bitmap_.get());
    Fill(background);
  }
  ~Surface() { SelectObject(dc_.get(), old_); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

  void Fill(COLORREF color) {
    GdiFlush();
    for (int i = 0; i < width_ * height_; ++i)
      bits_[i] = (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
  }
  COLORREF Pixel(int x, int y) const {
    GdiFlush();
    const uint32_t v = bits_[y * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Bounding box of the pixels that are not `background` (empty rect when none).
  RECT InkBox(COLORREF background) const {
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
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
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Pixel(x, y) != other.Pixel(x, y)) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "(%d,%d): got %06lx want %06lx", x, y, (unsigned long)Pixel(x, y),
                        (unsigned long)other.Pixel(x, y));
          return buf;
        }
    return {};
  }

 private:
  int width_, height_;
  forms::UniqueMemoryDc dc_;
  forms::UniqueBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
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
  HGDIOBJ old = SelectObject(dc, font.Handle());
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, wide.data(), UINT(wide.size()), nullptr);
  SelectObject(dc, old);
}

inline SIZE TextSize(const forms::TFont& font, const std::string& text) {
  const std::wstring wide = CaptionChars(text);
  Surface s(1, 1, 0);
  HGDIOBJ old = SelectObject(s.dc(), font.Handle());
  SIZE size{};
  GetTextExtentPoint32W(s.dc(), wide.data(), int(wide.size()), &size);
  SelectObject(s.dc(), old);
  return size;
}

}  // namespace wtest
