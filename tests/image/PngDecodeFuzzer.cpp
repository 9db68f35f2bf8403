// libFuzzer entry: any bytes into the decoder (checksums off so mutations get past them);
// whatever loads must convert, gain alpha, encode and load again without trouble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pngimage;
  TPNGObject image;
  try {
    image.LoadFromBytes(data, size, LoadOptions{false});
  } catch (const EPNGError&) {
    if (!image.Empty()) std::abort();  // a failed load must leave the image empty
    return 0;
  }
  const auto rgba = image.ToRGBA8();
  if (rgba.size() != size_t(image.Width()) * size_t(image.Height()) * 4) std::abort();
  TPNGObject again;
  again.LoadFromBytes(image.SaveToBytes());
  if (again.ToRGBA8() != rgba) std::abort();
  image.AddAlpha();
  image.PremultipliedBGRA();
  if (image.HasAlphaPlane()) image.AlphaScanline(image.Height() - 1)[image.Width() - 1] = 0;
  return 0;
}
