// The decoded form shared by the decoder and the image object. Internal to
// image/: not part of the API other folders compile against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "image/PngImage.h"

namespace pngimage::detail {

// Allocator whose resize() leaves new bytes uninitialised: the decoder overwrites every
// pixel, so zero-filling the planes first would be a wasted pass over the largest buffers.
template <typename T>
struct UninitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PlaneBytes = std::vector<uint8_t, UninitAllocator<uint8_t>>;

// Pixels are kept per plane so that the alpha plane can be handed out row by row.
// - color: per pixel, the colour samples without alpha (1 for gray and palette indices,
//   3 for RGB), each sampleBytes wide (2 only for 16-bit non-palette images, big-endian).
//   Gray of 1, 2 or 4 bits is stored scaled up to 8 bits; palette indices are unscaled.
// - alpha: one byte per pixel for gray+alpha and RGBA (16-bit alpha keeps its high byte).
struct ImageData {
  int width = 0;
  int height = 0;
  ColorType colorType = ColorType::RGBA;
  int bitDepth = 8;     // the source file's, which its rows are packed in
  int sampleBytes = 1;  // 1 or 2
  PlaneBytes color;
  PlaneBytes alpha;
  std::vector<PaletteEntry> palette;
  std::vector<uint8_t> transparency;  // palette images only
  bool hasColorKey = false;           // gray/RGB tRNS, in the stored sample scale
  uint16_t colorKey[3] = {0, 0, 0};

  int ColorChannels() const {
    return (colorType == ColorType::RGB || colorType == ColorType::RGBA) ? 3 : 1;
  }
  bool HasAlphaPlane() const {
    return colorType == ColorType::GrayAlpha || colorType == ColorType::RGBA;
  }
  size_t PixelCount() const { return size_t(width) * size_t(height); }
};

// Throws EPNGError for every malformed input.
ImageData DecodePng(const uint8_t* data, size_t size);
// Straight RGBA8, PixelCount() * 4 bytes at out.
void ConvertToRGBA8(const ImageData& image, uint8_t* out);

}  // namespace pngimage::detail

namespace pngimage {

// The image object's content: the decoded planes and the painting cache.
struct TPNGObject::Data : detail::ImageData {
  explicit Data(detail::ImageData&& image) : detail::ImageData(std::move(image)) {}
  // Premultiplied BGRA for painting; rebuilt on demand after any change.
  mutable std::vector<uint8_t> bgra;
  mutable bool bgraValid = false;
};

}  // namespace pngimage
