// The PNG image object the buttons and the window design use: decode any valid PNG over
// zlib and keep what the faded copy needs (palette or not, an 8-bit alpha plane).
// Portable: no platform headers. Drawing on a device context lives in PngDraw_win.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace pngimage {

// Every failure of the image object: corrupt or unsupported input, or an operation that
// needs a header on an empty image.
class EPNGError : public base::Failure {
 public:
  using base::Failure::Failure;
};

// The text of the error raised by header-needing operations on an empty image.
extern const char* const kNoHeaderMessage;

enum class ColorType : uint8_t { Gray = 0, RGB = 2, Palette = 3, GrayAlpha = 4, RGBA = 6 };

struct PaletteEntry {
  uint8_t r, g, b;
};

class TPNGObject {
 public:
  TPNGObject();
  TPNGObject(const TPNGObject&);
  TPNGObject& operator=(const TPNGObject&);
  TPNGObject(TPNGObject&&) noexcept;
  TPNGObject& operator=(TPNGObject&&) noexcept;
  ~TPNGObject();

  // True while the image holds no valid header (new, cleared, or after a failed load).
  bool Empty() const;
  void Clear();

  // Header-needing queries: each throws EPNGError(kNoHeaderMessage) on an empty image.
  int Width() const;
  int Height() const;
  bool IsPalette() const;
  bool HasAlphaPlane() const;  // gray+alpha or RGBA: one alpha byte per pixel

  // Copy semantics: a null source empties the target.
  void Assign(const TPNGObject* source);

  // Adds an alpha channel: gray/RGB get an alpha plane of 255; a palette image gets a
  // transparency table of 256 entries, all 255, and no alpha plane; an image with alpha
  // is left as it is. Throws on an empty image.
  // A gray/RGB colour key (tRNS) goes with it: keyed pixels become opaque too. A palette
  // image's own transparency table is replaced, so every entry becomes opaque.
  void AddAlpha();

  // Row y (0 = top) of the alpha plane, Width() bytes. Throws on an empty image or when
  // there is no alpha plane, and std::out_of_range-like EPNGError for a bad row.
  uint8_t* AlphaScanline(int y);
  const uint8_t* AlphaScanline(int y) const;

  // The palette (empty for non-palette images).
  const std::vector<PaletteEntry>& Palette() const;

  // Premultiplied 32-bit BGRA (the layout of a top-down 32-bit DIB), cached until the
  // content changes, so that painting converts nothing. Throws on an empty image.
  const std::vector<uint8_t>& PremultipliedBGRA() const;

  // Straight (not premultiplied) 8-bit RGBA, rows top-down, Width()*Height()*4 bytes:
  // what a painter draws. 16-bit samples are reduced to their high byte; tRNS colour
  // keys and palette transparency become alpha. Throws on an empty image.
  // Palette indices past the end of the palette come out as opaque black.
  std::vector<uint8_t> ToRGBA8() const;

  // Loading replaces the content; on failure the image is left empty and EPNGError says why.
  void LoadFromBytes(const uint8_t* data, size_t size);
  void LoadFromBytes(const std::vector<uint8_t>& bytes) { LoadFromBytes(bytes.data(), bytes.size()); }

  // Builds an 8-bit RGBA image from straight RGBA pixels (rows top-down); used to convert
  // a bitmap into an image.
  void AssignRGBA8(int width, int height, const uint8_t* rgba);

 private:
  struct Data;
  std::unique_ptr<Data> data_;  // null while empty; copied deeply
};

}  // namespace pngimage
