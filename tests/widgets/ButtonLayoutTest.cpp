// The image buttons' arithmetic: image choice, both layouts, the fit and the frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "widgets/ButtonLayout.h"

namespace widgets {

// Found by argument lookup, so failures print the points.
std::ostream& operator<<(std::ostream& os, Point p) { return os << "(" << p.x << ", " << p.y << ")"; }

namespace {

// Indexes by the enum's value, so the names must stay in the enumerators' order; the sweep below
// treats pbsImageMiddle as the last one.
const char* LayoutName(TPNGButtonLayout l) {
  static const char* names[] = {"pbsImageAbove", "pbsImageBellow", "pbsImageLeft", "pbsImageRight",
                                "pbsImageMiddle"};
  return names[l];
}

// ---------------------------------------------------------------- image choice

TEST(WidgetsImageChoice, FollowsTheRulesInOrder) {
  // have lists the down, over and faded images in that order. By the rows, not being enabled rules
  // out Down and Over, a disabled phase takes Faded, and Down needs a press with the pointer
  // inside. A missing Down falls to Over, and a missing Over or Faded falls to Normal.
  struct Case {
    const char* what;
    TPNGButtonPhase phase;
    bool inside, enabled;
    ImageAvailability have;
    ImageChoice want;
  } cases[] = {
      {"pressed look takes the down image", pbpPressed, true, true, {true, true, true}, ImageChoice::Down},
      {"pressed look without down image falls to over", pbpPressed, true, true, {false, true, true},
       ImageChoice::Over},
      {"pressed but dragged off: down image not used", pbpPressed, false, true, {true, true, true},
       ImageChoice::Normal},
      {"hover takes over", pbpIdle, true, true, {true, true, true}, ImageChoice::Over},
      {"hover without over image shows normal", pbpIdle, true, true, {true, false, true}, ImageChoice::Normal},
      {"idle, pointer away", pbpIdle, false, true, {true, true, true}, ImageChoice::Normal},
      {"disabled under the pointer is faded, not hot", pbpDisabled, true, false, {true, true, true},
       ImageChoice::Faded},
      {"disabled, pointer away", pbpDisabled, false, false, {false, false, true}, ImageChoice::Faded},
      {"disabled without faded copy shows normal", pbpDisabled, true, false, {false, true, false},
       ImageChoice::Normal},
      // Enabled already false but the phase kept (the fade failed): no hot look either.
      {"not enabled, phase idle", pbpIdle, true, false, {false, true, true}, ImageChoice::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseImage(c.phase, c.inside, c.enabled, c.have), c.want) << c.what;
  }
}

// ---------------------------------------------------------------- plain layout

struct PlainCase {
  // Above with a caption on 40 x 30 works like this: the block is 8 + 4 + 6 = 18 high and is
  // centred at (30 - 18) / 2 = 6. The caption follows at 6 + 8 + 4 = 18. Across, each item is
  // centred on its own: (40 - 10) / 2 = 15 and (40 - 12) / 2 = 14.
  TPNGButtonLayout layout;
  bool caption;
  bool pressed;
  Point image, text;
};

// Button 40 x 30, image 10 x 8, caption 12 x 6 (when present).
const PlainCase kPlainCases[] = {
    {pbsImageAbove, true, false, {15, 6}, {14, 18}},
    {pbsImageAbove, true, true, {17, 8}, {16, 20}},
    {pbsImageBellow, true, false, {15, 12}, {14, 6}},
    {pbsImageBellow, true, true, {17, 14}, {16, 8}},
    {pbsImageLeft, true, false, {9, 9}, {24, 12}},
    {pbsImageLeft, true, true, {9, 11}, {24, 14}},
    {pbsImageRight, true, false, {26, 9}, {9, 12}},
    {pbsImageRight, true, true, {26, 11}, {9, 14}},
    {pbsImageMiddle, true, false, {15, 9}, {14, 12}},
    {pbsImageMiddle, true, true, {17, 11}, {14, 14}},
    {pbsImageAbove, false, false, {15, 11}, {20, 19}},
    {pbsImageAbove, false, true, {17, 13}, {22, 21}},
    {pbsImageBellow, false, false, {15, 11}, {20, 11}},
    {pbsImageBellow, false, true, {17, 13}, {22, 13}},
    {pbsImageLeft, false, false, {15, 11}, {30, 15}},
    {pbsImageLeft, false, true, {15, 13}, {30, 17}},
    {pbsImageRight, false, false, {20, 11}, {15, 15}},
    {pbsImageRight, false, true, {20, 13}, {15, 17}},
    {pbsImageMiddle, false, false, {15, 11}, {20, 15}},
    {pbsImageMiddle, false, true, {17, 13}, {20, 17}},
};

// Bellow still counts the 4-pixel gap when centring, 6 = (30 - 18) / 2, but the image follows the
// caption directly at 6 + 6 = 12. Left and Right centre on 40 - 10 - 12 = 18, without their
// 5-pixel gap, so the first item starts at 9.
TEST(WidgetsPlainLayout, EveryLayoutPressedOrNotWithAndWithoutCaption) {
  for (const PlainCase& c : kPlainCases) {
    ContentInput in;
    in.layout = c.layout;
    in.button = {40, 30};
    in.image = {10, 8};
    in.hasCaption = c.caption;
    in.caption = c.caption ? Extent{12, 6} : Extent{0, 0};
    in.pressedLook = c.pressed;
    const ContentPlacement p = PlainLayout(in);
    const std::string where = std::string(LayoutName(c.layout)) + (c.caption ? " caption" : " no caption") +
                              (c.pressed ? " pressed" : "");
    EXPECT_EQ(p.image, c.image) << where;
    EXPECT_EQ(p.caption, c.text) << where;
  }
}

// The stated consequences, over many sizes: gaps, stacking and the pressed shift vectors.
TEST(WidgetsPlainLayout, GapsAndPressedShiftHoldForAllSizes) {
  // Four widths, four heights, two image widths and two caption heights, both odd and even, give
  // 64 sizes per layout and exercise Half's rounding both ways.
  for (int layoutIndex = 0; layoutIndex <= pbsImageMiddle; ++layoutIndex) {
    const auto layout = static_cast<TPNGButtonLayout>(layoutIndex);
    for (int width = 30; width <= 33; ++width)
      for (int height = 28; height <= 31; ++height)
        for (int iw = 5; iw <= 6; ++iw)
          for (int cy = 7; cy <= 8; ++cy) {
            ContentInput in;
            in.layout = layout;
            in.button = {width, height};
            in.image = {iw, 9};
            in.hasCaption = true;
            in.caption = {11, cy};
            const ContentPlacement up = PlainLayout(in);
            in.pressedLook = true;
            const ContentPlacement down = PlainLayout(in);
            SCOPED_TRACE(std::string(LayoutName(layout)) + " " + std::to_string(width) + "x" +
                         std::to_string(height) + " iw " + std::to_string(iw) + " cy " + std::to_string(cy));
            // How far the pressed look moves each item compared with the same input unpressed.
            const Point imageShift{down.image.x - up.image.x, down.image.y - up.image.y};
            const Point textShift{down.caption.x - up.caption.x, down.caption.y - up.caption.y};
            switch (layout) {
              case pbsImageAbove:
                // Exactly 4 pixels between the image's bottom (y + 9) and the caption.
                EXPECT_EQ(up.caption.y - (up.image.y + 9), 4);
                EXPECT_EQ(imageShift, (Point{2, 2}));
                EXPECT_EQ(textShift, (Point{2, 2}));
                break;
              case pbsImageBellow:
                // The image comes straight under the caption, with no gap.
                EXPECT_EQ(up.image.y, up.caption.y + cy);
                EXPECT_EQ(imageShift, (Point{2, 2}));
                EXPECT_EQ(textShift, (Point{2, 2}));
                break;
              case pbsImageLeft:
                EXPECT_EQ(up.caption.x - (up.image.x + iw), 5);
                EXPECT_EQ(up.caption.y, Half(height - cy));
                // The image is centred as if it were 4 pixels taller, so it sits about 2 pixels
                // above the true centre.
                EXPECT_EQ(up.image.y, Half(height - 9 - 4));
                EXPECT_EQ(imageShift, (Point{0, 2}));
                EXPECT_EQ(textShift, (Point{0, 2}));
                break;
              case pbsImageRight:
                EXPECT_EQ(up.image.x - (up.caption.x + 11), 5);
                EXPECT_EQ(up.caption.y, Half(height - cy));
                EXPECT_EQ(imageShift, (Point{0, 2}));
                EXPECT_EQ(textShift, (Point{0, 2}));
                break;
              case pbsImageMiddle:
                // Middle centres the caption on the whole button regardless of the image. When
                // pressed, the caption moves only down while the image moves diagonally.
                EXPECT_EQ(up.caption, (Point{Half(width - 11), Half(height - cy)}));
                EXPECT_EQ(up.image.y, Half(height - 9 - 4));
                EXPECT_EQ(imageShift, (Point{2, 2}));
                EXPECT_EQ(textShift, (Point{0, 2}));
                break;
            }
          }
  }
}

TEST(WidgetsPlainLayout, EdgeCases) {
  // The close cross: 17 x 16, 11 x 11 image, no caption.
  ContentInput close;
  close.layout = pbsImageAbove;
  close.button = {17, 16};
  close.image = {11, 11};
  // Half(17 - 11) = 3 and Half(16 - 11) = 2; the pressed look adds 2 on both axes, giving (5, 4).
  EXPECT_EQ(PlainLayout(close).image, (Point{3, 2}));
  close.pressedLook = true;
  EXPECT_EQ(PlainLayout(close).image, (Point{5, 4}));

  // Without a caption, Above, Bellow and Middle all centre the image.
  for (TPNGButtonLayout l : {pbsImageAbove, pbsImageBellow, pbsImageMiddle}) {
    ContentInput in;
    in.layout = l;
    in.button = {31, 20};
    in.image = {10, 9};
    // Half(31 - 10) = 10 and Half(20 - 9) = 5 for all three layouts.
    EXPECT_EQ(PlainLayout(in).image, (Point{10, 5})) << LayoutName(l);
  }

  // Caption only, Above: the caption sits 2 pixels below vertical centre.
  for (int height : {20, 28, 40}) {
    ContentInput in;
    in.layout = pbsImageAbove;
    in.button = {60, height};
    in.hasCaption = true;
    in.caption = {30, 14};
    // For height 20, the centred block 0 + 4 + 14 = 18 starts at 1, and the caption after the gap
    // sits at 5, which is (20 - 14) / 2 + 2.
    EXPECT_EQ(PlainLayout(in).caption, (Point{15, (height - 14) / 2 + 2})) << height;
  }

  // An image larger than the button: negative start, halved toward zero ((-5) / 2 = -2).
  ContentInput big;
  big.layout = pbsImageAbove;
  big.button = {6, 6};
  big.image = {11, 11};
  // Half(6 - 11) = Half(-5) = -2 on both axes.
  EXPECT_EQ(PlainLayout(big).image, (Point{-2, -2}));
  // Half is constexpr, so these hold at compile time; it truncates like C++ integer division.
  static_assert(Half(-5) == -2 && Half(5) == 2 && Half(-1) == 0, "halving drops toward zero");
}

// ---------------------------------------------------------------- captioned button

struct MarginCase {
  // These are the unpressed positions; the test adds the pressed shift itself. Above puts the
  // image at the margin, y 3, and the caption at 3 + 8 + 2 = 13. Left puts the image at x 3 and
  // the caption at 3 + 10 + 2 = 15, each centred vertically at Half(30 - 8) = 11 and Half(30 - 6)
  // = 12. Bellow without a caption still spaces: the image sits at 3 + 0 + 2 = 5.
  TPNGButtonLayout layout;
  bool caption;
  Point image, text;
};

// Button 40 x 30, image 10 x 8, caption 12 x 6, Margin 3, Spacing 2.
const MarginCase kMarginCases[] = {
    {pbsImageAbove, true, {15, 3}, {14, 13}},   {pbsImageBellow, true, {15, 11}, {14, 3}},
    {pbsImageLeft, true, {3, 11}, {15, 12}},    {pbsImageRight, true, {17, 11}, {3, 12}},
    {pbsImageMiddle, true, {15, 3}, {14, 12}},  {pbsImageAbove, false, {15, 3}, {20, 13}},
    {pbsImageBellow, false, {15, 5}, {20, 3}},  {pbsImageLeft, false, {3, 11}, {15, 15}},
    {pbsImageRight, false, {5, 11}, {3, 15}},   {pbsImageMiddle, false, {15, 3}, {20, 15}},
};

TEST(WidgetsMarginLayout, EveryLayoutPressedOrNotWithAndWithoutCaption) {
  for (const MarginCase& c : kMarginCases) {
    for (bool pressed : {false, true}) {
      ContentInput in;
      in.layout = c.layout;
      in.button = {40, 30};
      in.image = {10, 8};
      in.hasCaption = c.caption;
      in.caption = c.caption ? Extent{12, 6} : Extent{0, 0};
      in.pressedLook = pressed;
      const ContentPlacement p = MarginLayout(in, {3, 2});
      // The margin layout moves both items by 1 pixel when pressed, where the plain layout moves
      // them by 2.
      const int d = pressed ? 1 : 0;
      const std::string where = std::string(LayoutName(c.layout)) + (c.caption ? " caption" : " no caption") +
                                (pressed ? " pressed" : "");
      EXPECT_EQ(p.image, (Point{c.image.x + d, c.image.y + d})) << where;
      EXPECT_EQ(p.caption, (Point{c.text.x + d, c.text.y + d})) << where;
    }
  }
}

TEST(WidgetsMarginLayout, LoginAndExitButtons) {
  // Caption widths 48 and 49 cover both parities of (86 - cx) / 2, giving 19 and 18.
  for (int cx : {48, 49}) {
    ContentInput in;
    in.layout = pbsImageMiddle;
    in.button = {86, 28};
    in.image = {82, 28};
    in.hasCaption = true;
    in.caption = {cx, 13};
    ContentPlacement p = MarginLayout(in, {0, 2});
    // Across, Half(86 - 82) = 2. Vertically the image sits at the margin, 0, since it fills the
    // height.
    EXPECT_EQ(p.image, (Point{2, 0}));
    EXPECT_EQ(p.caption, (Point{(86 - cx) / 2, (28 - 13) / 2}));
    in.pressedLook = true;
    p = MarginLayout(in, {0, 2});
    EXPECT_EQ(p.image, (Point{3, 1}));
    EXPECT_EQ(p.caption, (Point{(86 - cx) / 2 + 1, (28 - 13) / 2 + 1}));

    in.pressedLook = false;
    in.button = {86, 29};
    // With height 29 the image stays on the 0 margin while the caption centres at (29 - 13) / 2 =
    // 8.
    p = MarginLayout(in, {0, 0});
    EXPECT_EQ(p.image, (Point{2, 0}));
    EXPECT_EQ(p.caption, (Point{(86 - cx) / 2, (29 - 13) / 2}));
  }
}

TEST(WidgetsMarginLayout, NegativeMarginAndSpacingAreUsedAsGiven) {
  ContentInput in;
  in.layout = pbsImageLeft;
  in.button = {40, 30};
  in.image = {10, 8};
  in.hasCaption = true;
  in.caption = {12, 6};
  ContentPlacement p = MarginLayout(in, {-2, -3});
  // With margin -2 and spacing -3, the image x is the margin, -2, and the caption x is -2 + 10 - 3
  // = 5.
  EXPECT_EQ(p.image, (Point{-2, 11}));
  EXPECT_EQ(p.caption, (Point{5, 12}));
  in.layout = pbsImageBellow;
  in.button = {5, 30};
  // The caption sits at the margin, y -2, and the image at -2 + 6 - 3 = 1.
  p = MarginLayout(in, {-2, -3});
  EXPECT_EQ(p.image, (Point{-2, 1}));  // (5 - 10) / 2 = -2
  EXPECT_EQ(p.caption, (Point{-3, -2}));  // (5 - 12) / 2 = -3
}

// By the rows, the stacking axis sums image, spacing, caption and two margins, and the other axis
// takes the larger extent plus two margins. For Above with 12 x 6 and {3, 2}: cx = max(10, 12) + 6
// = 18 and cy = 8 + 2 + 6 + 6 = 22. Middle counts only image, spacing and margins on cy: 8 + 2 + 6
// = 16.
TEST(WidgetsFit, TableForEveryLayout) {
  struct Case {
    TPNGButtonLayout layout;
    Extent caption;
    MarginSpacing ms;
    Extent want;
  } cases[] = {
      {pbsImageAbove, {12, 6}, {3, 2}, {18, 22}},   {pbsImageBellow, {12, 6}, {3, 2}, {18, 22}},
      {pbsImageLeft, {12, 6}, {3, 2}, {30, 14}},    {pbsImageRight, {12, 6}, {3, 2}, {30, 14}},
      {pbsImageMiddle, {12, 6}, {3, 2}, {18, 16}},
      // A caption narrower than the image, taller than it in the side-by-side layouts.
      {pbsImageAbove, {4, 20}, {0, 0}, {10, 28}},   {pbsImageLeft, {4, 20}, {0, 0}, {14, 20}},
      // Middle ignores the caption's height: it is then clipped.
      {pbsImageMiddle, {4, 20}, {0, 1}, {10, 9}},
      // No caption: image plus margins, plus spacing along the stacking direction.
      {pbsImageAbove, {0, 0}, {3, 2}, {16, 16}},    {pbsImageBellow, {0, 0}, {3, 2}, {16, 16}},
      {pbsImageLeft, {0, 0}, {3, 2}, {18, 14}},     {pbsImageRight, {0, 0}, {3, 2}, {18, 14}},
      {pbsImageMiddle, {0, 0}, {3, 2}, {16, 16}},
      // Negative values are taken as they are.
      {pbsImageAbove, {12, 6}, {-2, -3}, {8, 7}},   {pbsImageRight, {12, 6}, {-2, -3}, {15, 4}},
  };
  for (const Case& c : cases) {
    // The image is 10 x 8 in every row.
    const Extent got = FitSize(c.layout, c.ms, {10, 8}, c.caption);
    EXPECT_EQ(got.cx, c.want.cx) << LayoutName(c.layout) << " caption " << c.caption.cx << "x" << c.caption.cy;
    EXPECT_EQ(got.cy, c.want.cy) << LayoutName(c.layout) << " caption " << c.caption.cx << "x" << c.caption.cy;
  }
}

// ---------------------------------------------------------------- frames

TEST(WidgetsFrame, ChoiceByStylePhaseAndPointer) {
  // By the rows, Flat draws a frame only when enabled and either hovered or held, sunken only
  // while pressed inside. Default always shows the face, sunken only when pressed inside. NoFrame
  // never draws one.
  struct Case {
    TPNGButtonStyle style;
    TPNGButtonPhase phase;
    bool inside;
    FrameKind want;
  } cases[] = {
      {pbsFlat, pbpIdle, false, FrameKind::None},
      {pbsFlat, pbpIdle, true, FrameKind::FlatRaised},
      {pbsFlat, pbpPressed, true, FrameKind::FlatSunken},
      {pbsFlat, pbpPressed, false, FrameKind::FlatRaised},  // dragged off while held
      {pbsFlat, pbpDisabled, false, FrameKind::None},
      {pbsFlat, pbpDisabled, true, FrameKind::None},
      {pbsDefault, pbpIdle, false, FrameKind::FaceRaised},
      {pbsDefault, pbpIdle, true, FrameKind::FaceRaised},
      {pbsDefault, pbpPressed, true, FrameKind::FaceSunken},
      {pbsDefault, pbpPressed, false, FrameKind::FaceRaised},
      {pbsDefault, pbpDisabled, false, FrameKind::FaceRaised},
      {pbsDefault, pbpDisabled, true, FrameKind::FaceRaised},
      {pbsNoFrame, pbpIdle, true, FrameKind::None},
      {pbsNoFrame, pbpPressed, true, FrameKind::None},
      {pbsNoFrame, pbpDisabled, false, FrameKind::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseFrame(c.style, c.phase, c.inside), c.want)
        << "style " << int(c.style) << " phase " << int(c.phase) << " inside " << c.inside;
  }
}

// Paints the strips into a character picture: L light, D dark, . untouched.
std::string Rasterize(const std::vector<FrameStrip>& strips, int w, int h) {
  // Strips are painted in order, so a later strip overwrites an earlier one where they overlap;
  // each strip's rect must lie within w x h.
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (const FrameStrip& s : strips)
    for (int y = s.rect.top; y < s.rect.bottom; ++y)
      for (int x = s.rect.left; x < s.rect.right; ++x) rows[y][x] = s.light ? 'L' : 'D';
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

// Raised gives a light top and left and a dark right and bottom, and both corners (4, 0) and (0,
// 3) go to the dark strips. Sunken swaps the colours but keeps the same corner rule.
TEST(WidgetsFrame, FlatFrameCornersBelongToRightAndBottom) {
  EXPECT_EQ(Rasterize(FlatFrameStrips({0, 0, 5, 4}, false), 5, 4),
            "LLLLD\n"
            "L...D\n"
            "L...D\n"
            "DDDDD\n");
  EXPECT_EQ(Rasterize(FlatFrameStrips({0, 0, 5, 4}, true), 5, 4),
            "DDDDL\n"
            "D...L\n"
            "D...L\n"
            "LLLLL\n");
  // Flat frames clip the caption 1 pixel inside on every side; Face and None clip to the whole
  // rect.
  EXPECT_EQ(CaptionClip(FrameKind::FlatRaised, {0, 0, 5, 4}), (Rect{1, 1, 4, 3}));
  EXPECT_EQ(CaptionClip(FrameKind::FlatSunken, {0, 0, 5, 4}), (Rect{1, 1, 4, 3}));
  EXPECT_EQ(CaptionClip(FrameKind::FaceSunken, {0, 0, 5, 4}), (Rect{0, 0, 5, 4}));
  EXPECT_EQ(CaptionClip(FrameKind::None, {0, 0, 5, 4}), (Rect{0, 0, 5, 4}));
}

TEST(WidgetsFrame, FaceEdgeSequence) {
  const Rect r{0, 0, 20, 10};
  // Raised takes three steps. First the outer bottom-right on the full rect, then the inner
  // top-left on the rect less its right column and bottom row, then the inner bottom-right inset
  // by 1 at the top-left, which also fills the middle.
  const std::vector<EdgeStep> raised = FaceEdgeSteps(r, false);
  ASSERT_EQ(raised.size(), 3u);
  EXPECT_EQ(raised[0].rect, r);
  EXPECT_EQ(raised[0].bevel, Bevel::RaisedOuter);
  EXPECT_EQ(raised[0].sides, kSidesBottomRight);
  EXPECT_FALSE(raised[0].fillMiddle);
  EXPECT_EQ(raised[1].rect, (Rect{0, 0, 19, 9}));
  EXPECT_EQ(raised[1].bevel, Bevel::RaisedInner);
  EXPECT_EQ(raised[1].sides, kSidesTopLeft);
  EXPECT_FALSE(raised[1].fillMiddle);
  EXPECT_EQ(raised[2].rect, (Rect{1, 1, 19, 9}));
  EXPECT_EQ(raised[2].bevel, Bevel::RaisedInner);
  EXPECT_EQ(raised[2].sides, kSidesBottomRight);
  EXPECT_TRUE(raised[2].fillMiddle);

  // Sunken draws the inner top-left and the outer bottom-right both on the full rect, then the
  // outer top-left inset by 1, which fills the middle.
  const std::vector<EdgeStep> sunken = FaceEdgeSteps(r, true);
  ASSERT_EQ(sunken.size(), 3u);
  EXPECT_EQ(sunken[0].rect, r);
  EXPECT_EQ(sunken[0].bevel, Bevel::SunkenInner);
  EXPECT_EQ(sunken[0].sides, kSidesTopLeft);
  EXPECT_EQ(sunken[1].rect, r);
  EXPECT_EQ(sunken[1].bevel, Bevel::SunkenOuter);
  EXPECT_EQ(sunken[1].sides, kSidesBottomRight);
  EXPECT_EQ(sunken[2].rect, (Rect{1, 1, 19, 9}));
  EXPECT_EQ(sunken[2].bevel, Bevel::SunkenOuter);
  EXPECT_EQ(sunken[2].sides, kSidesTopLeft);
  EXPECT_TRUE(sunken[2].fillMiddle);
}

}  // namespace
}  // namespace widgets
