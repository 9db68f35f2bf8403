// The BMP reader: each depth and row order it takes comes out as the same top-down rows of
// four bytes (blue, green, red, 0); what it refuses leaves the picture as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/BmpReader.h"

namespace {

// A BMP file of `width` x `height` at `bits` per pixel; pixel (x, y) from the top is
// (blue x, green y, red 7); rows bottom-up unless `topDown`, each padded to four bytes.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, bool topDown) {
  const int bpp = bits / 8, stride = (width * bpp + 3) & ~3;
  std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(topDown ? -height : height));
  file[26] = 1;
  file[28] = static_cast<uint8_t>(bits);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &file[54 + static_cast<size_t>(stride) * (topDown ? y : height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      row[x * bpp] = static_cast<uint8_t>(x);
      row[x * bpp + 1] = static_cast<uint8_t>(y);
      row[x * bpp + 2] = 7;
      if (bpp == 4) row[x * bpp + 3] = 0xEE;  // a bitmap's fourth byte is no alpha
    }
  }
  return file;
}

TEST(BmpReader, EveryDepthAndRowOrderGivesTopDownRows) {
  struct Case {
    const char* name;
    int width, height, bits;
    bool topDown;
  };
  const Case cases[] = {{"24-bit bottom-up, padded rows", 3, 2, 24, false},
                        {"24-bit top-down", 5, 3, 24, true},
                        {"32-bit bottom-up", 2, 4, 32, false},
                        {"32-bit top-down", 3, 1, 32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = MakeBmp(c.width, c.height, c.bits, c.topDown);
    bmpimage::BmpPicture picture;
    ASSERT_EQ(bmpimage::ReadBmp(file.data(), file.size(), picture), nullptr);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    std::vector<uint8_t> expected;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        expected.insert(expected.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 0});
    EXPECT_EQ(picture.bgrx, expected);
  }
}

TEST(BmpReader, RefusedFilesLeaveThePictureAsItWas) {
  std::vector<uint8_t> truncated = MakeBmp(4, 4, 24, false);
  truncated.resize(truncated.size() - 1);
  std::vector<uint8_t> eightBit = MakeBmp(4, 4, 24, false);
  eightBit[28] = 8;
  std::vector<uint8_t> notBmp = MakeBmp(4, 4, 24, false);
  notBmp[0] = 'X';
  for (const std::vector<uint8_t>* file : {&truncated, &eightBit, &notBmp}) {
    bmpimage::BmpPicture picture;
    picture.width = 9;
    EXPECT_NE(bmpimage::ReadBmp(file->data(), file->size(), picture), nullptr);
    EXPECT_EQ(picture.width, 9);
    EXPECT_TRUE(picture.bgrx.empty());
  }
}

}  // namespace
