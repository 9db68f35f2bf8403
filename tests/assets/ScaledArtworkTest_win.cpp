// The pictures a window gets for a larger screen, from the stored pictures of this program's
// own resources (ScaledArtworkTest.rc.in): the stored one where it is there and decodes,
// else the design's own redrawn to size, whatever is wrong with the stored one. Compared
// pixel for pixel with what the redrawing gives for the picture each should come from.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "login/ScaledArtwork_win.h"
#include "base/ModuleResource_win.h"
#include "controls/ExtCtrls_win.h"
#include "image/PngImage.h"
#include "image/Resample.h"
#include "widgets/pngextra.h"

namespace {

using pngimage::TPNGObject;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// A picture no stored one looks like, with some translucent pixels so the redrawing's
// opacity weighting shows.
Picture DesignPicture(int width, int height, int seed) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.rgba.insert(p.rgba.end(), {static_cast<uint8_t>(x * 37 + seed), static_cast<uint8_t>(y * 53 + seed * 3),
                                   static_cast<uint8_t>((x + y) * 11), static_cast<uint8_t>((x * y) % 3 ? 255 : 96)});
  return p;
}

TPNGObject Image(const Picture& p) {
  TPNGObject image;
  image.AssignRGBA8(p.width, p.height, p.rgba.data());
  return image;
}

// The stored picture "<family>_150" as the test's resources hold it.
Picture Stored(const char* family) {
  const base::ResourceBytes bytes = base::FindModuleResource((std::string(family) + "_150").c_str());
  TPNGObject png;
  png.LoadFromBytes(bytes.data, bytes.size);
  return {png.Width(), png.Height(), png.ToRGBA8()};
}

std::vector<uint8_t> Redrawn(const Picture& from, int width, int height) {
  return pngimage::ResampleRGBA8(from.rgba, from.width, from.height, width, height);
}

// The background is drawn opaque (its design picture is a bitmap): what it shows of a picture.
std::vector<uint8_t> Opaque(std::vector<uint8_t> rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

Picture BackgroundPicture() {
  Picture p = DesignPicture(40, 30, 5);
  p.rgba = Opaque(p.rgba);
  return p;
}

// What the fixture must be for the cases below to mean anything.
TEST(ScaledArtwork, TheStoredPicturesAreWhatTheCasesNeed) {
  EXPECT_EQ(Stored("VALID").width, 32);
  EXPECT_EQ(Stored("BACKGROUND").width, 32);
  const base::ResourceBytes corrupt = base::FindModuleResource("CORRUPT_150");
  ASSERT_GT(corrupt.size, 0u);
  TPNGObject png;
  EXPECT_THROW(png.LoadFromBytes(corrupt.data, corrupt.size), pngimage::EPNGError);
  EXPECT_EQ(base::FindModuleResource("ABSENT_150").size, 0u);
  EXPECT_EQ(base::FindModuleResource("VALID_125").size, 0u);
}

// Each button image: the family it is drawn from and its design size.
struct ButtonImage {
  const char* family;
  int width, height, seed;
};

TEST(ScaledArtwork, StoredPictureWhereItDecodesElseTheDesignRedrawn) {
  // A pill-like image 21 wide is 32 (31.5 rounded) at 150 %, the stored picture's own size;
  // 14 x 10 is drawn from the same stored family at another size.
  const ButtonImage normalA{"VALID", 21, 21, 1}, overA{"CORRUPT", 21, 21, 2};
  const ButtonImage normalB{"ABSENT", 14, 10, 3}, overB{"VALID", 14, 10, 4};
  const Picture background = BackgroundPicture();
  struct Scale {
    const char* what;
    int num, den;
    bool stored;  // the stored pictures of 150 % are the ones to draw from
  };
  const Scale scales[] = {
      {"150 %: the stored scale itself", 3, 2, true},
      {"140 %: drawn down from 150 %", 7, 5, true},
      {"125 %: nothing stored for it", 5, 4, false},
  };
  for (const Scale& scale : scales) {
    SCOPED_TRACE(scale.what);
    forms::TComponent owner(nullptr);
    auto* image = owner.CreateOwned<forms::TImage>();
    image->SetPicture(background.width, background.height, background.rgba);
    // The layout has already grown the control; its picture is the design's.
    const int imageWidth = MulDiv(background.width, scale.num, scale.den);
    const int imageHeight = MulDiv(background.height, scale.num, scale.den);
    image->SetBounds(0, 0, imageWidth, imageHeight);
    auto* a = owner.CreateOwned<widgets::TPNGButton>();
    auto* b = owner.CreateOwned<widgets::TPNGButton>();
    struct Row {
      widgets::TPNGButton* button;
      bool over;
      ButtonImage design;
    };
    const Row rows[] = {{a, false, normalA}, {a, true, overA}, {b, false, normalB}, {b, true, overB}};
    for (const Row& row : rows) {
      const TPNGObject design = Image(DesignPicture(row.design.width, row.design.height, row.design.seed));
      if (row.over) {
        row.button->SetImageOver(&design);
      } else {
        row.button->SetImageNormal(&design);
      }
    }

    EXPECT_NO_THROW(assets::UseScaledArtwork(scale.num, scale.den, *image,
                                             {{a, normalA.family, overA.family}, {b, normalB.family, overB.family}}));

    EXPECT_EQ(image->PictureWidth(), imageWidth);
    EXPECT_EQ(image->PictureHeight(), imageHeight);
    const Picture backgroundFrom = scale.stored ? Stored("BACKGROUND") : background;
    EXPECT_TRUE(image->PictureRGBA() == Opaque(Redrawn(backgroundFrom, imageWidth, imageHeight)))
        << "the background is not the " << (scale.stored ? "stored" : "design") << " picture redrawn";

    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.design.family) + (row.over ? " (over)" : " (normal)"));
      const int width = MulDiv(row.design.width, scale.num, scale.den);
      const int height = MulDiv(row.design.height, scale.num, scale.den);
      const bool fromStored = scale.stored && std::string(row.design.family) == "VALID";
      const Picture from =
          fromStored ? Stored(row.design.family) : DesignPicture(row.design.width, row.design.height, row.design.seed);
      const TPNGObject& got = row.over ? row.button->ImageOver() : row.button->ImageNormal();
      ASSERT_EQ(got.Width(), width);
      ASSERT_EQ(got.Height(), height);
      EXPECT_TRUE(got.ToRGBA8() == Redrawn(from, width, height))
          << "not the " << (fromStored ? "stored" : "design") << " picture redrawn";
      // The disabled look follows the redrawn normal image.
      if (!row.over) {
        EXPECT_EQ(row.button->ImageFaded().Width(), width);
      }
    }
  }
}

TEST(ScaledArtwork, AtTheDesignsOwnScaleNothingIsTouched) {
  forms::TComponent owner(nullptr);
  const Picture background = BackgroundPicture();
  auto* image = owner.CreateOwned<forms::TImage>();
  image->SetPicture(background.width, background.height, background.rgba);
  image->SetBounds(0, 0, 40, 30);
  auto* button = owner.CreateOwned<widgets::TPNGButton>();
  const Picture design = DesignPicture(21, 21, 1);
  const TPNGObject normal = Image(design);
  button->SetImageNormal(&normal);
  EXPECT_NO_THROW(assets::UseScaledArtwork(4, 4, *image, {{button, "VALID", "CORRUPT"}}));
  EXPECT_TRUE(image->PictureRGBA() == background.rgba);
  EXPECT_TRUE(button->ImageNormal().ToRGBA8() == design.rgba);
  EXPECT_TRUE(button->ImageOver().Empty());
}

}  // namespace
