// libFuzzer entry: any bytes into the decoder, every chunk's CRC made right first so that
// mutations get past the checksums; whatever loads must convert, gain alpha, and load again
// as the same pixels once written out plainly (the tests' encoder) without trouble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/PngImage.h"
#include "TestPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pngimage;
  TPNGObject image;
  try {
    image.LoadFromBytes(pngtest::WithFixedCrcs(pngtest::Bytes(data, data + size)));
  } catch (const EPNGError&) {
    if (!image.Empty()) std::abort();  // a failed load must leave the image empty
    return 0;
  }
  const auto rgba = image.ToRGBA8();
  if (rgba.size() != size_t(image.Width()) * size_t(image.Height()) * 4) std::abort();
  TPNGObject again;
  again.LoadFromBytes(pngtest::EncodeRGBA(uint32_t(image.Width()), uint32_t(image.Height()), rgba));
  if (again.ToRGBA8() != rgba) std::abort();
  image.AddAlpha();
  image.PremultipliedBGRA();
  if (image.HasAlphaPlane()) image.AlphaScanline(image.Height() - 1)[image.Width() - 1] = 0;
  return 0;
}
