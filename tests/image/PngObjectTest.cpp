// Behaviour of the image object itself: the empty-image error, adding alpha per colour type,
// copies, alpha rows and the premultiplied cache.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "image/PngImage.h"
#include "TestPng.h"

using namespace pngimage;
using pngtest::Bytes;

namespace {

// 2x2 images of each colour type, their pixels chosen so every conversion shows.
struct Sample {
  const char* name;
  Bytes file;
  ColorType type;
  int depth;
};

// Four RGB entries in 12 bytes: red, green, blue, then (10, 20, 30). The 2-bit sample uses all
// four indices, and so does the 8-bit one with rows 0 to 3.
Bytes Plte() { return {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}; }

// Each sample comes from SimplePng with width, height, bit depth, PNG colour type and packed rows,
// then optional PLTE and tRNS bytes. Later tests pick samples by position, so the order matters:
// index 0 is gray8, index 4 is palette8_trns, and the last, rgba16, is the one sample with an
// alpha plane.
std::vector<Sample> Samples() {
  // gray1 packs one row per byte, most significant bit first, so 0x80 gives white then black and
  // 0x40 gives black then white. In gray16_key, the first sample equals the key exactly and the
  // second differs from it only in the low byte.
  return {
      {"gray8", pngtest::SimplePng(2, 2, 8, 0, {0, 100, 200, 255}), ColorType::Gray, 8},
      {"gray1", pngtest::SimplePng(2, 2, 1, 0, {0x80, 0x40}), ColorType::Gray, 1},
      {"gray16_key", pngtest::SimplePng(2, 2, 16, 0, {0x12, 0x34, 0x12, 0x35, 0, 0, 0xFF, 0xFF}, {}, {0x12, 0x34}),
       ColorType::Gray, 16},
      {"rgb8", pngtest::SimplePng(2, 2, 8, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), ColorType::RGB, 8},
      {"palette8_trns", pngtest::SimplePng(2, 2, 8, 3, {0, 1, 2, 3}, Plte(), {0, 128}), ColorType::Palette, 8},
      {"palette2", pngtest::SimplePng(2, 2, 2, 3, {0x10, 0xB0}, Plte()), ColorType::Palette, 2},
      {"gray_alpha8", pngtest::SimplePng(2, 2, 8, 4, {10, 0, 20, 64, 30, 128, 40, 255}), ColorType::GrayAlpha, 8},
      {"rgba8", pngtest::SimplePng(2, 2, 8, 6, {1, 2, 3, 0, 4, 5, 6, 64, 7, 8, 9, 128, 10, 11, 12, 255}),
       ColorType::RGBA, 8},
      {"rgba16",
       pngtest::SimplePng(1, 2, 16, 6, {1, 2, 3, 4, 5, 6, 0x80, 0xFF, 7, 8, 9, 10, 11, 12, 0x01, 0x00}),
       ColorType::RGBA, 16},
  };
}

// Nothing is caught here, so a rejected sample ends the test through the uncaught EPNGError
// instead of handing back an empty image.
TPNGObject Load(const Bytes& file) {
  TPNGObject image;
  image.LoadFromBytes(file);
  return image;
}

// Crosses each of the ten operations that need a header with each of the four ways an image
// becomes empty. Every one of the forty pairings must throw EPNGError carrying exactly
// kNoHeaderMessage.
TEST(PngObject, EveryHeaderNeedingOperationFailsOnAnEmptyImageWithTheLibraryText) {
  const std::vector<std::pair<const char*, std::function<void(TPNGObject&)>>> operations = {
      {"Width", [](TPNGObject& i) { i.Width(); }},
      {"Height", [](TPNGObject& i) { i.Height(); }},
      {"IsPalette", [](TPNGObject& i) { i.IsPalette(); }},
      {"HasAlphaPlane", [](TPNGObject& i) { i.HasAlphaPlane(); }},
      {"AddAlpha", [](TPNGObject& i) { i.AddAlpha(); }},
      {"AlphaScanline", [](TPNGObject& i) { i.AlphaScanline(0); }},
      {"AlphaScanline const", [](TPNGObject& i) { static_cast<const TPNGObject&>(i).AlphaScanline(0); }},
      {"Palette", [](TPNGObject& i) { i.Palette(); }},
      {"PremultipliedBGRA", [](TPNGObject& i) { i.PremultipliedBGRA(); }},
      {"ToRGBA8", [](TPNGObject& i) { i.ToRGBA8(); }},
  };
  // The text is pinned word for word, so a change to the message is seen here before the
  // per-operation comparisons use it.
  EXPECT_STREQ(kNoHeaderMessage, "This operation is not valid because the current image contains no valid header.");
  // New, cleared, emptied by a null assignment, and after a failed load.
  const std::vector<std::pair<const char*, std::function<void(TPNGObject&)>>> ways = {
      {"new", [](TPNGObject&) {}},
      {"cleared", [](TPNGObject& i) { i.Clear(); }},
      {"assigned null", [](TPNGObject& i) { i.Assign(nullptr); }},
      {"failed load", [](TPNGObject& i) { EXPECT_THROW(i.LoadFromBytes(Bytes{1, 2, 3}), EPNGError); }},
  };
  for (const auto& way : ways) {
    for (const auto& op : operations) {
      // Each pairing gets a freshly loaded rgba16 image. Emptiness then comes from the way under
      // test and not from an earlier operation, and each way has real content to clear.
      TPNGObject image = Load(Samples().back().file);
      way.second(image);
      // The "new" way leaves the loaded image as it is, so here the image is replaced by a
      // default-constructed object.
      if (std::string(way.first) == "new") image = TPNGObject();
      ASSERT_TRUE(image.Empty()) << way.first;
      // An exception other than EPNGError escapes the body and fails the test. A normal return is
      // recorded by ADD_FAILURE, naming the operation and the way.
      try {
        op.second(image);
        ADD_FAILURE() << op.first << " did not throw on an image that is " << way.first;
      } catch (const EPNGError& e) {
        EXPECT_STREQ(e.what(), kNoHeaderMessage) << op.first << " (" << way.first << ")";
      }
    }
  }
}

TEST(PngObject, LoadsEachColourTypeWithItsHeader) {
  // Checks only the facts that follow from the header, and that the RGBA size is width times
  // height times 4. This covers every sample, including those with no pixel table below.
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    const TPNGObject image = Load(s.file);
    EXPECT_FALSE(image.Empty());
    EXPECT_EQ(image.IsPalette(), s.type == ColorType::Palette);
    EXPECT_EQ(image.HasAlphaPlane(), s.type == ColorType::GrayAlpha || s.type == ColorType::RGBA);
    EXPECT_EQ(image.ToRGBA8().size(), size_t(image.Width()) * size_t(image.Height()) * 4);
  }
}

TEST(PngObject, ConvertsEachColourTypeToStraightRGBA) {
  // Keyed by sample name; rgb8 and rgba8 have no entry, so they go unchecked here. In
  // palette8_trns, tRNS {0, 128} covers only entries 0 and 1, and the rest stay opaque. rgba16
  // keeps the high byte of each 16-bit sample, for example 0x80FF becomes 0x80.
  const std::vector<std::pair<const char*, Bytes>> expected = {
      {"gray8", {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 255, 255, 255, 255}},
      {"gray1", {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      // 16-bit key 0x1234 matches only the exact sample, not 0x1235 with the same high byte.
      {"gray16_key", {0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"palette8_trns", {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 255}},
      {"palette2", {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
      {"gray_alpha8", {10, 10, 10, 0, 20, 20, 20, 64, 30, 30, 30, 128, 40, 40, 40, 255}},
      {"rgba16", {1, 3, 5, 0x80, 7, 9, 11, 0x01}},
  };
  const auto samples = Samples();
  for (const auto& e : expected) {
    SCOPED_TRACE(e.first);
    for (const Sample& s : samples) {
      if (e.first == std::string(s.name)) {
        EXPECT_EQ(Load(s.file).ToRGBA8(), e.second);
      }
    }
  }
}

TEST(PngObject, AddAlphaFollowsTheColourType) {
  // AddAlpha has a different result for each colour type, and each is checked against the RGBA
  // taken before the call.
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    TPNGObject image = Load(s.file);
    const Bytes before = image.ToRGBA8();
    const auto paletteBefore = image.Palette();
    image.AddAlpha();
    switch (s.type) {
      // Gray and RGB gain a separate plane that holds 255 everywhere. The keyed pixel of
      // gray16_key, which had alpha 0 before, becomes opaque.
      case ColorType::Gray:
      case ColorType::RGB: {
        EXPECT_FALSE(image.IsPalette());
        ASSERT_TRUE(image.HasAlphaPlane());
        for (int y = 0; y < image.Height(); ++y) {
          for (int x = 0; x < image.Width(); ++x) EXPECT_EQ(image.AlphaScanline(y)[x], 255);
        }
        // Colours are untouched; every pixel, colour-keyed ones included, is now opaque.
        const Bytes after = image.ToRGBA8();
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], i % 4 == 3 ? 255 : before[i]) << i;
        break;
      }
      // A palette image stays a palette with the same entry count and gets no plane, so
      // AlphaScanline still throws. The opacity goes into the entries instead, turning the 0 and
      // 128 of palette8_trns into 255.
      case ColorType::Palette: {
        EXPECT_TRUE(image.IsPalette());
        EXPECT_FALSE(image.HasAlphaPlane());
        EXPECT_THROW(image.AlphaScanline(0), EPNGError);
        EXPECT_EQ(image.Palette().size(), paletteBefore.size());
        // Every entry opaque now, those the file made transparent too.
        const Bytes after = image.ToRGBA8();
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], i % 4 == 3 ? 255 : before[i]) << i;
        break;
      }
      // Images that already carry alpha keep their plane and come out pixel for pixel as before.
      case ColorType::GrayAlpha:
      case ColorType::RGBA:
        EXPECT_FALSE(image.IsPalette());
        EXPECT_TRUE(image.HasAlphaPlane());
        EXPECT_EQ(image.ToRGBA8(), before);
        break;
    }
    // Adding twice changes nothing more.
    const Bytes once = image.ToRGBA8();
    image.AddAlpha();
    EXPECT_EQ(image.ToRGBA8(), once);
  }
}

// What the disabled look of a button does: copy, add alpha, divide every alpha byte by 3.
TEST(PngObject, FadedCopyDividesAlphaAndLeavesTheSourceAlone) {
  Bytes opaque(4 * 3 * 2, 0);
  // Six opaque pixels whose colour bytes are i * 10. The largest index that is not an alpha byte
  // is 22, giving 220, so no byte wraps.
  for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = (i % 4 == 3) ? 255 : uint8_t(i * 10);
  TPNGObject source;
  source.AssignRGBA8(3, 2, opaque.data());
  TPNGObject faded;
  // Assign copies, so the alpha edits below must not reach source. AddAlpha on an image that
  // already has a plane has to leave that plane as it is.
  faded.Assign(&source);
  faded.AddAlpha();
  for (int y = 0; y < faded.Height(); ++y) {
    uint8_t* row = faded.AlphaScanline(y);
    for (int x = 0; x < faded.Width(); ++x) row[x] = uint8_t(row[x] / 3);
  }
  const Bytes rgba = faded.ToRGBA8();
  // 255 / 3 is 85 in integer division, so every alpha byte must read 85 and every colour byte must
  // stay as assigned.
  for (size_t i = 0; i < rgba.size(); ++i) EXPECT_EQ(rgba[i], i % 4 == 3 ? 85 : opaque[i]) << i;
  EXPECT_EQ(source.ToRGBA8(), opaque);
}

TEST(PngObject, CopiesAreIndependent) {
  // The rgba16 sample has an alpha plane, which the write through AlphaScanline below needs.
  const TPNGObject original = Load(Samples().back().file);
  const Bytes pixels = original.ToRGBA8();
  const std::vector<std::pair<const char*, std::function<TPNGObject()>>> copies = {
      {"copy constructor", [&] { return TPNGObject(original); }},
      {"copy assignment", [&] { TPNGObject c; c = original; return c; }},
      {"Assign", [&] { TPNGObject c; c.Assign(&original); return c; }},
  };
  for (const auto& make : copies) {
    SCOPED_TRACE(make.first);
    TPNGObject copy = make.second();
    EXPECT_EQ(copy.ToRGBA8(), pixels);
    // Byte 3 of the RGBA output is the first pixel's alpha. Writing 7 into the copy's plane must
    // show there and must not reach the original.
    copy.AlphaScanline(0)[0] = 7;
    EXPECT_EQ(copy.ToRGBA8()[3], 7);
    EXPECT_EQ(original.ToRGBA8(), pixels);
    copy.Clear();
    EXPECT_FALSE(original.Empty());
  }
  TPNGObject self = original;
  // Assigning an image from itself must keep its pixels instead of clearing them before the copy.
  self.Assign(&self);
  EXPECT_EQ(self.ToRGBA8(), pixels);
  TPNGObject moved(std::move(self));
  EXPECT_EQ(moved.ToRGBA8(), pixels);
}

TEST(PngObject, AssignFromNullOrEmptyEmptiesTheTarget) {
  // A null source and a source with no header both leave the target empty, not unchanged.
  TPNGObject image = Load(Samples()[0].file);
  image.Assign(nullptr);
  EXPECT_TRUE(image.Empty());
  image = Load(Samples()[0].file);
  const TPNGObject empty;
  image.Assign(&empty);
  EXPECT_TRUE(image.Empty());
}

TEST(PngObject, AlphaScanlinesAreRowsFromTheTop) {
  // 3x2 RGBA: alpha of pixel (x, y) = 10 * (y * 3 + x) + 1.
  Bytes rgba(3 * 2 * 4, 0);
  // Each alpha byte is distinct: pixel (2, 1), index 5, holds 51. Rows that were swapped or
  // counted from the bottom would therefore fail.
  for (int i = 0; i < 6; ++i) rgba[size_t(4 * i + 3)] = uint8_t(10 * i + 1);
  TPNGObject image;
  image.AssignRGBA8(3, 2, rgba.data());
  const TPNGObject& constImage = image;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(image.AlphaScanline(y)[x], 10 * (y * 3 + x) + 1);
      EXPECT_EQ(constImage.AlphaScanline(y)[x], 10 * (y * 3 + x) + 1);
    }
  }
  // Valid rows run from 0 to Height() - 1. The values -1, the height itself and a far row must
  // throw through both overloads.
  for (int bad : {-1, 2, 1000}) {
    EXPECT_THROW(image.AlphaScanline(bad), EPNGError) << bad;
    EXPECT_THROW(constImage.AlphaScanline(bad), EPNGError) << bad;
  }
  // gray8 has no alpha plane, so even row 0 is refused.
  EXPECT_THROW(Load(Samples()[0].file).AlphaScanline(0), EPNGError);  // gray: no plane
}

TEST(PngObject, PremultipliedPixelsFollowEveryChange) {
  // Worked values: 200 * 128 / 255 is about 100.4, 100 gives 50.2 and 50 gives 25.1, each rounding
  // to the nearest whole number. They are stored as blue, green, red, then alpha.
  const uint8_t pixel[4] = {200, 100, 50, 128};
  TPNGObject image;
  image.AssignRGBA8(1, 1, pixel);
  // BGRA, each colour rounded from c * a / 255.
  EXPECT_EQ(image.PremultipliedBGRA(), (Bytes{25, 50, 100, 128}));
  // Writes through the plane must reach the premultiplied output. At 255 the colours come back
  // unscaled; at 0 all four bytes are zero.
  image.AlphaScanline(0)[0] = 255;
  EXPECT_EQ(image.PremultipliedBGRA(), (Bytes{50, 100, 200, 255}));
  image.AlphaScanline(0)[0] = 0;
  EXPECT_EQ(image.PremultipliedBGRA(), (Bytes{0, 0, 0, 0}));

  // Palette alpha counts too: entry 0 is transparent under tRNS until AddAlpha makes every entry
  // opaque.
  TPNGObject palette = Load(Samples()[4].file);  // entry 0 transparent
  EXPECT_EQ(palette.PremultipliedBGRA()[3], 0);
  palette.AddAlpha();
  EXPECT_EQ(palette.PremultipliedBGRA()[3], 255);
  // Reloading the same object with the 2x2 gray8 file must size the result as 2 * 2 * 4 = 16
  // bytes, not as the earlier palette image.
  palette.LoadFromBytes(Samples()[0].file);
  EXPECT_EQ(palette.PremultipliedBGRA().size(), 16u);
}

TEST(PngObject, AssignRGBA8RejectsImpossibleSizes) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  // Zero, negative, a width of 40000 and 32768 by 32768 (2^30 pixels) are each expected to throw.
  // The buffer passed holds only one pixel.
  for (auto size : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, 1}, {40000, 1}, {32768, 32768}}) {
    TPNGObject image;
    EXPECT_THROW(image.AssignRGBA8(size.first, size.second, pixel), EPNGError) << size.first << "x" << size.second;
  }
  TPNGObject image;
  // A valid size with no pixel data is refused too.
  EXPECT_THROW(image.AssignRGBA8(1, 1, nullptr), EPNGError);
}

// The tests' own encoder, which other tests take their files from: each sample's pixels
// written as the sample's kind (gray and RGB with alpha when a pixel is not opaque) carry
// that kind in their header and load as the same pixels.
TEST(PngObject, TheTestEncoderWritesTheKindAskedForWithThePixels) {
  // TypeKeeping picks the type to write from the sample's own type and its pixels. The file must
  // declare that type at 8 bits and load back with the same size, the same palette or alpha form,
  // and the same pixels.
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    const TPNGObject image = Load(s.file);
    const Bytes rgba = image.ToRGBA8();
    const uint8_t type = pngtest::TypeKeeping(uint8_t(s.type), rgba);
    const Bytes file = pngtest::EncodeRGBA(uint32_t(image.Width()), uint32_t(image.Height()), rgba, type);
    const pngtest::Header header = pngtest::ReadHeader(file);
    EXPECT_EQ(header.colorType, type);
    EXPECT_EQ(header.depth, 8);
    const TPNGObject again = Load(file);
    EXPECT_EQ(again.IsPalette(), type == 3);
    EXPECT_EQ(again.HasAlphaPlane(), type == 4 || type == 6);
    EXPECT_EQ(again.Width(), image.Width());
    EXPECT_EQ(again.Height(), image.Height());
    EXPECT_EQ(again.ToRGBA8(), rgba);
  }
}

}  // namespace
