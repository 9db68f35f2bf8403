// Which stored picture scale the login window draws from for a layout factor.
#include <gtest/gtest.h>

#include "assets/ArtworkScale.h"

namespace {

TEST(ArtworkScale, ExactScaleElseTheNextLargerElseTheLargest) {
  const struct {
    int num, den;
    int want;
  } cases[] = {
      {1, 1, 100},    {12, 13, 100},  // smaller than the design: its own pictures, drawn down
      {5, 4, 125},    {16, 13, 125},  // 1.23
      {17, 13, 150},                  // 1.31
      {3, 2, 150},    {20, 13, 175},  // 1.54
      {7, 4, 175},    {23, 13, 200},  // 1.77
      {2, 1, 200},    {26, 13, 200},  {101, 50, 200}, {5, 1, 200},  // past the largest
  };
  for (const auto& c : cases)
    EXPECT_EQ(assets::ChooseArtworkScale(c.num, c.den), c.want) << c.num << "/" << c.den;
}

}  // namespace
