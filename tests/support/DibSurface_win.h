// A top-down 32-bit DIB selected into a memory DC: what the drawing tests paint into and the
// screenshots copy the screen into, read back a pixel at a time. Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/WinHandles_win.h"

namespace qztest {

class DibSurface {
 public:
  DibSurface(int width, int height)
      : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)),
        bitmap_(MakeDib(dc_.get(), width, height, &bits_)), select_(dc_.get(), bitmap_.get()) {}
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  bool ok() const { return bits_ != nullptr && select_.ok(); }
  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

  // The pixel as 0x00RRGGBB, after GDI has finished drawing (the memory holds BGRX); 0 on
  // a surface that could not be made.
  std::uint32_t At(int x, int y) const {
    GdiFlush();
    return bits_ ? bits_[y * width_ + x] & 0xFFFFFF : 0;
  }
  // Every pixel 0x00RRGGBB.
  void Fill(std::uint32_t rgb) {
    GdiFlush();
    for (int i = 0; bits_ && i < width_ * height_; ++i) bits_[i] = rgb & 0xFFFFFF;
  }
  // The rows top-down, width() pixels each, as the memory holds them (null when not ok()).
  const std::uint32_t* Bits() const {
    GdiFlush();
    return bits_;
  }

 private:
  static HBITMAP MakeDib(HDC dc, int width, int height, std::uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    const HBITMAP dib = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0) : nullptr;
    *bits = dib ? static_cast<std::uint32_t*>(memory) : nullptr;
    return dib;
  }

  // In this order: the bitmap is put back out of the DC before either goes.
  int width_, height_;
  std::uint32_t* bits_ = nullptr;
  base::UniqueMemoryDc dc_;
  base::UniqueBitmap bitmap_;
  base::SelectScope select_;
};

}  // namespace qztest
