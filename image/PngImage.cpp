// The image object: owns the decoded planes, answers the queries the buttons make, and
// converts to the pixel layouts painting needs.
#include "image/PngImage.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "image/PngInternal.h"
#include "image/PngLimits.h"
#include "base/ByteOrder.h"
#include "base/CallPhases.h"

namespace pngimage {

// Shared by Require below and by SaveToBytes, so every operation that needs a header fails with
// the same text on an empty image.
const char* const kNoHeaderMessage =
    "This operation is not valid because the current image contains no valid header.";

namespace detail {

namespace {
// Stored 16-bit samples are big-endian, so index * sampleBytes lands on the high byte; with 1-byte
// samples it is the sample itself.
uint8_t HighByte(const uint8_t* sample, size_t sampleBytes, size_t index) { return sample[index * sampleBytes]; }
// The full sample value, used for colour-key comparisons because colorKey is kept in the stored
// sample scale.
uint16_t Sample(const uint8_t* sample, size_t sampleBytes, size_t index) {
  const uint8_t* p = sample + index * sampleBytes;
  return sampleBytes == 2 ? base::ReadBigEndian16(p) : p[0];
}
}  // namespace

// out must hold PixelCount() * 4 bytes; each colour type writes straight RGBA and returns from its
// own case.
void ConvertToRGBA8(const ImageData& img, uint8_t* out) {
  const size_t n = img.PixelCount();
  const size_t sb = size_t(img.sampleBytes);
  const uint8_t* c = img.color.data();
  const uint8_t* a = img.alpha.data();
  switch (img.colorType) {
    case ColorType::Palette: {
      // Indices past the palette draw as opaque black, as the reference decoder does.
      uint8_t table[256][4] = {};
      for (size_t i = 0; i < 256; ++i) table[i][3] = 255;
      for (size_t i = 0; i < img.palette.size() && i < 256; ++i) {
        table[i][0] = img.palette[i].r;
        table[i][1] = img.palette[i].g;
        table[i][2] = img.palette[i].b;
      }
      // Transparency is laid over the colours afterwards, so palette entries past the end of the
      // table stay at 255; the i < 256 guards stop an oversized palette or table from overrunning.
      for (size_t i = 0; i < img.transparency.size() && i < 256; ++i) table[i][3] = img.transparency[i];
      for (size_t i = 0; i < n; ++i, out += 4) {
        // c[i] is a byte, so it always indexes inside the 256-entry table.
        const uint8_t* e = table[c[i]];
        out[0] = e[0];
        out[1] = e[1];
        out[2] = e[2];
        out[3] = e[3];
      }
      return;
    }
    case ColorType::Gray:
      for (size_t i = 0; i < n; ++i, out += 4) {
        out[0] = out[1] = out[2] = HighByte(c, sb, i);
        // The key is matched on the full sample, but grey is drawn from the high byte only: with a
        // 16-bit key of 0x12AB, sample 0x12AB becomes transparent while 0x1200 stays opaque,
        // though both draw as 0x12.
        out[3] = (img.hasColorKey && Sample(c, sb, i) == img.colorKey[0]) ? 0 : 255;
      }
      return;
    case ColorType::RGB:
      for (size_t i = 0; i < n; ++i, out += 4) {
        out[0] = HighByte(c, sb, 3 * i);
        out[1] = HighByte(c, sb, 3 * i + 1);
        out[2] = HighByte(c, sb, 3 * i + 2);
        // A pixel is transparent only when all three channels equal the key.
        const bool keyed = img.hasColorKey && Sample(c, sb, 3 * i) == img.colorKey[0] &&
                           Sample(c, sb, 3 * i + 1) == img.colorKey[1] && Sample(c, sb, 3 * i + 2) == img.colorKey[2];
        out[3] = keyed ? 0 : 255;
      }
      return;
    case ColorType::GrayAlpha:
      for (size_t i = 0; i < n; ++i, out += 4) {
        out[0] = out[1] = out[2] = HighByte(c, sb, i);
        // The alpha plane holds one byte per pixel whatever sampleBytes is, so a[i] needs no
        // scaling.
        out[3] = a[i];
      }
      return;
    case ColorType::RGBA:
      // Fast path for 8-bit samples: c steps three bytes per pixel and each byte is used directly.
      if (sb == 1) {
        for (size_t i = 0; i < n; ++i, out += 4, c += 3) {
          out[0] = c[0];
          out[1] = c[1];
          out[2] = c[2];
          out[3] = a[i];
        }
        return;
      }
      for (size_t i = 0; i < n; ++i, out += 4) {
        out[0] = HighByte(c, sb, 3 * i);
        out[1] = HighByte(c, sb, 3 * i + 1);
        out[2] = HighByte(c, sb, 3 * i + 2);
        out[3] = a[i];
      }
      return;
  }
}

}  // namespace detail

TPNGObject::TPNGObject() = default;
// Copying Data also copies bgra and bgraValid, so the painting cache comes along with the planes.
TPNGObject::TPNGObject(const TPNGObject& other)
    : data_(other.data_ ? std::make_unique<Data>(*other.data_) : nullptr) {}
TPNGObject& TPNGObject::operator=(const TPNGObject& other) {
  if (this != &other) Assign(&other);
  return *this;
}
TPNGObject::TPNGObject(TPNGObject&&) noexcept = default;
TPNGObject& TPNGObject::operator=(TPNGObject&&) noexcept = default;
TPNGObject::~TPNGObject() = default;

namespace {
// Every header-needing member goes through this helper, which turns a null data_ into the
// kNoHeaderMessage failure.
template <typename D>
D& Require(const std::unique_ptr<D>& data) {
  if (!data) throw EPNGError(kNoHeaderMessage);
  return *data;
}
}  // namespace

bool TPNGObject::Empty() const { return !data_; }
void TPNGObject::Clear() { data_.reset(); }

int TPNGObject::Width() const { return Require(data_).width; }
int TPNGObject::Height() const { return Require(data_).height; }
bool TPNGObject::IsPalette() const { return Require(data_).colorType == ColorType::Palette; }
bool TPNGObject::HasAlphaPlane() const { return Require(data_).HasAlphaPlane(); }

// Builds the deep copy before assigning it, so if the copy throws, the old content stays in place.
void TPNGObject::Assign(const TPNGObject* source) {
  if (source == this) return;
  if (source == nullptr || !source->data_) {
    data_.reset();
    return;
  }
  data_ = std::make_unique<Data>(*source->data_);
}

void TPNGObject::AddAlpha() {
  Data& d = Require(data_);
  switch (d.colorType) {
    case ColorType::Gray:
    case ColorType::RGB:
      // Every pixel opaque, the colour key included: the new plane replaces the key.
      d.alpha.assign(d.PixelCount(), 255);
      d.hasColorKey = false;
      d.colorType = d.colorType == ColorType::Gray ? ColorType::GrayAlpha : ColorType::RGBA;
      break;
    case ColorType::Palette:
      // The table is always 256 entries long; the encoder trims it to the palette size when
      // saving.
      d.transparency.assign(256, 255);
      break;
    case ColorType::GrayAlpha:
    case ColorType::RGBA:
      return;
  }
  // Gray/RGB and palette images change their alpha here, so the cache is dropped; images that
  // already have alpha return earlier and keep it.
  d.bgraValid = false;
}

// Delegates to the const overload for the checks, then invalidates the cache, because the caller
// can write through the returned pointer.
uint8_t* TPNGObject::AlphaScanline(int y) {
  // The const overload checks; only a valid row gets here.
  uint8_t* row = const_cast<uint8_t*>(std::as_const(*this).AlphaScanline(y));
  data_->bgraValid = false;  // the caller may write through the pointer
  return row;
}

const uint8_t* TPNGObject::AlphaScanline(int y) const {
  const Data& d = Require(data_);
  if (!d.HasAlphaPlane()) throw EPNGError("The image has no alpha channel.");
  if (y < 0 || y >= d.height) throw EPNGError("Scanline index " + std::to_string(y) + " is out of range.");
  // Alpha rows are width bytes each, top-down.
  return d.alpha.data() + size_t(y) * size_t(d.width);
}

const std::vector<PaletteEntry>& TPNGObject::Palette() const { return Require(data_).palette; }

std::vector<uint8_t> TPNGObject::ToRGBA8() const {
  const Data& d = Require(data_);
  std::vector<uint8_t> out(d.PixelCount() * 4);
  detail::ConvertToRGBA8(d, out.data());
  return out;
}

// Built lazily from the straight RGBA conversion and kept until bgraValid is cleared.
const std::vector<uint8_t>& TPNGObject::PremultipliedBGRA() const {
  const Data& d = Require(data_);
  if (!d.bgraValid) {
    d.bgra.resize(d.PixelCount() * 4);
    uint8_t* p = d.bgra.data();
    detail::ConvertToRGBA8(d, p);
    // Exact rounding of v * a / 255 without a division.
    auto scale = [](unsigned v, unsigned a) {
      // Worked example: v = 255, a = 128 gives t = 32768; (32768 + 128) >> 8 = 128, which equals
      // 255 * 128 / 255.
      const unsigned t = v * a + 128;
      return uint8_t((t + (t >> 8)) >> 8);
    };
    for (size_t i = 0, n = d.PixelCount(); i < n; ++i, p += 4) {
      // Red and blue swap places during scaling, giving the BGRA order; p[3] keeps its alpha
      // unchanged.
      const unsigned r = p[0], g = p[1], b = p[2], a = p[3];
      p[0] = scale(b, a);
      p[1] = scale(g, a);
      p[2] = scale(r, a);
    }
    d.bgraValid = true;
  }
  return d.bgra;
}

void TPNGObject::LoadFromBytes(const uint8_t* data, size_t size) {
  const callphase::Scope phase(callphase::Phase::Pictures);
  data_.reset();  // a failed load leaves the image empty
  try {
    // Only an allocation failure is translated here; an EPNGError from the decoder passes through
    // as it is.
    data_ = std::make_unique<Data>(detail::DecodePng(data, size));
  } catch (const std::bad_alloc&) {
    throw EPNGError("Not enough memory to decode the PNG image.");
  }
}

void TPNGObject::AssignRGBA8(int width, int height, const uint8_t* rgba) {
  // This rejects sizes that are zero, negative, over 32768 on a side or over 64 Mi pixels, before
  // PixelCount multiplies them.
  if (!limits::SizeAllowed(width, height)) {
    throw EPNGError("Invalid image dimensions " + std::to_string(width) + "x" + std::to_string(height) + ".");
  }
  if (rgba == nullptr) throw EPNGError("No pixels to assign.");
  detail::ImageData img;
  img.width = width;
  img.height = height;
  img.colorType = ColorType::RGBA;
  img.bitDepth = 8;
  img.sampleBytes = 1;
  const size_t n = img.PixelCount();
  img.color.resize(n * 3);
  img.alpha.resize(n);
  // Splits the interleaved input into the stored layout: three colour bytes in color and one byte
  // in alpha for each pixel.
  for (size_t i = 0; i < n; ++i) {
    img.color[3 * i] = rgba[4 * i];
    img.color[3 * i + 1] = rgba[4 * i + 1];
    img.color[3 * i + 2] = rgba[4 * i + 2];
    img.alpha[i] = rgba[4 * i + 3];
  }
  // A fresh Data starts with bgraValid false, so the painting cache is rebuilt on first use.
  data_ = std::make_unique<Data>(std::move(img));
}

}  // namespace pngimage
