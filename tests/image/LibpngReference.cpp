/*
 * Wraps libpng to decode an in-memory PNG into straight RGBA8 rows and to encode packed rows into
 * a PNG byte vector. Reads pull from a ReadSource cursor advanced by ReadFromMemory, and writes
 * append to the caller's vector. Decode first sets up the header, then reads the rows, each step
 * in its own setjmp-guarded function, and destroys the libpng structs on every path. Encode
 * prepares row pointers, palette and transparency key before one guarded write, and throws when
 * libpng fails.
 */
#include "LibpngReference.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace pngref {
namespace {

struct ReadSource {
  // The file being read; it must outlive the libpng read struct.
  const std::vector<uint8_t>* file;
  // Bytes already handed to libpng; stays at most file->size().
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
  // Subtracting pos from size rather than adding n to pos cannot overflow; png_error longjmps, so
  // the memcpy never runs on a short read.
  if (n > src->file->size() - src->pos) png_error(png, "read past the end");
  std::memcpy(out, src->file->data() + src->pos, n);
  src->pos += n;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void FlushNothing(png_structp) {}
// Passed as the warning handler, so warnings are dropped while errors still jump to the setjmp
// point.
void Quiet(png_structp, png_const_charp) {}

}  // namespace

// libpng reports errors by longjmp: each function with a setjmp makes only libpng calls
// after it, so no C++ object is live across a jump.
namespace {
bool ReadHeaderExpanded(png_structp png, png_infop info, ReadSource* source) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadFromMemory);
  // Raises libpng's default width and height limits so large test images still decode.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Makes png_read_image merge Adam7 passes, so each row pointer receives a whole final row.
  png_set_interlace_handling(png);
  // Recomputes rowbytes after the transforms; Decode's 4-bytes-per-pixel check depends on it.
  png_read_update_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}
}  // namespace

bool Decode(const std::vector<uint8_t>& file, Rgba8* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
  png_infop info = png_create_info_struct(png);
  ReadSource source{&file, 0};
  bool ok = ReadHeaderExpanded(png, info, &source);
  if (ok) {
    out->width = int(png_get_image_width(png, info));
    out->height = int(png_get_image_height(png, info));
    // Every expansion must end at four bytes per pixel; width 10 needs rowbytes 40, and any other
    // layout is rejected.
    ok = png_get_rowbytes(png, info) == size_t(out->width) * 4;
  }
  if (ok) {
    out->pixels.assign(size_t(out->width) * size_t(out->height) * 4, 0);
    std::vector<png_bytep> rows(size_t(out->height));
    // Row pointers point into out->pixels, so libpng writes the result in place, top row first.
    for (int y = 0; y < out->height; ++y) rows[size_t(y)] = out->pixels.data() + size_t(y) * size_t(out->width) * 4;
    ok = ReadRows(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

namespace {
bool WritePng(png_structp png, png_infop info, const EncodeParams& p, std::vector<uint8_t>* out,
              png_colorp palette, int paletteSize, png_color_16p key, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, WriteToMemory, FlushNothing);
  png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), p.bitDepth, p.colorType,
               p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (p.compressionLevel >= 0) png_set_compression_level(png, p.compressionLevel);
  // Palette images keep libpng's default filter choice; all other types allow every filter.
  if (p.colorType != 3) png_set_filter(png, 0, PNG_ALL_FILTERS);
  if (paletteSize) png_set_PLTE(png, info, palette, paletteSize);
  // For palette images trns holds per-entry alphas; otherwise it goes through the key struct.
  if (p.colorType == 3 && !p.trns.empty()) {
    png_set_tRNS(png, info, p.trns.data(), int(p.trns.size()), nullptr);
  } else if (!p.trns.empty()) {
    png_set_tRNS(png, info, nullptr, 0, key);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}
}  // namespace

std::vector<uint8_t> Encode(const EncodeParams& p) {
  std::vector<uint8_t> out;
  // Channel count follows from colorType (2→3, 4→2, 6→4, else 1); gray at width 5 and depth 2
  // gives (5*2*1+7)/8 = 2 bytes.
  const size_t rowBytes = (size_t(p.width) * size_t(p.bitDepth) *
                               size_t(p.colorType == 2 ? 3 : p.colorType == 4 ? 2 : p.colorType == 6 ? 4 : 1) +
                           7) / 8;
  std::vector<png_bytep> rows(size_t(p.height));
  for (int y = 0; y < p.height; ++y) rows[size_t(y)] = const_cast<png_bytep>(p.rows.data() + size_t(y) * rowBytes);
  std::vector<png_color> palette(p.plte.size() / 3);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = {p.plte[3 * i], p.plte[3 * i + 1], p.plte[3 * i + 2]};
  png_color_16 key = {};
  // Keys are big-endian as in the chunk; a gray key needs exactly 2 bytes and an RGB key exactly
  // 6.
  if (p.colorType == 0 && p.trns.size() == 2) key.gray = png_uint_16(p.trns[0] << 8 | p.trns[1]);
  if (p.colorType == 2 && p.trns.size() == 6) {
    key.red = png_uint_16(p.trns[0] << 8 | p.trns[1]);
    key.green = png_uint_16(p.trns[2] << 8 | p.trns[3]);
    key.blue = png_uint_16(p.trns[4] << 8 | p.trns[5]);
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
  png_infop info = png_create_info_struct(png);
  // An empty plte gives paletteSize 0, so WritePng skips PLTE.
  const bool ok = WritePng(png, info, p, &out, palette.data(), int(palette.size()), &key, rows.data());
  png_destroy_write_struct(&png, &info);
  // Thrown only after the structs are destroyed, so a failure does not leak them.
  if (!ok) throw std::runtime_error("libpng could not encode the test image");
  return out;
}

}  // namespace pngref
