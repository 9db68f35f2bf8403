// The image buttons painted into a memory surface: where image and caption land, the looks
// of each phase, the faded and palette images, the frames, fitting, and design reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/Design_win.h"
#include "TestPng.h"
#include "TestSupport_win.h"
#include "WinHarness.h"
#include "widgets/pngextra.h"

namespace {

using pngimage::TPNGObject;
using widgets::TPNGButton;
using widgets::TPngButtonEx;
using wtest::Surface;

// Painted ink is found by comparing against this background (`InkBox`, `ExpectPixels`), so it must
// differ from every colour a button draws in these tests.
const COLORREF kBackground = RGB(0x20, 0x90, 0x40);
const char kLoginCaption[] = "\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD";  // 用户登陆
const char kExitCaption[] = "\xCD\xCB\xB3\xF6";                 // 退出

// Expected frame and text colours are read from the running system, so the tests follow whatever
// colour scheme is active.
COLORREF Sys(int index) { return GetSysColor(index); }

// The canvas wraps the surface's device context only for this call and is destroyed when the
// function returns.
void PaintInto(forms::TGraphicControl* button, Surface& surface) {
  forms::TCanvas canvas(surface.dc());
  button->PaintOn(canvas);
}

// Every button is created owned by `owner_`, so it lives as long as the fixture; `Make` places it
// at the origin with the given size.
class ButtonPaint : public ::testing::Test {
 protected:
  template <class T>
  T* Make(int width, int height) {
    T* b = owner_.CreateOwned<T>();
    b->SetBounds(0, 0, width, height);
    return b;
  }
  // A fixed face, height and weight, so the reference text measured with the same font matches
  // what the button draws.
  static void CaptionFont(forms::TControl* b) {
    b->Font().SetName("Tahoma");
    b->Font().SetHeight(-12);
    b->Font().SetStyle(forms::fsBold);
  }

  forms::TComponent owner_{nullptr};
};

// ---------------------------------------------------------------- the close cross

TEST_F(ButtonPaint, CloseCrossIdleHoverPressedAndDraggedOff) {
  // With an 11 by 11 image on a 17 by 16 button, the idle box starts at ((17-11)/2, (16-11)/2) =
  // (3, 2) and ends at (14, 13); the pressed box is shifted by 2 to (5, 4)-(16, 15).
  TPNGButton* b = Make<TPNGButton>(17, 16);
  b->SetButtonStyle(widgets::pbsNoFrame);
  const TPNGObject normal = wtest::SolidImage(11, 11, 245, 245, 245);
  const TPNGObject over = wtest::SolidImage(11, 11, 67, 163, 233);
  b->SetImageNormal(&normal);
  b->SetImageOver(&over);

  // The steps act on the same button one after another, so each expectation depends on every
  // earlier step. After a release outside, the test still expects the over image until the leave
  // event arrives.
  struct Step {
    const char* what;
    void (*act)(TPNGButton*);
    RECT box;
    COLORREF color;
  } steps[] = {
      {"idle", [](TPNGButton*) {}, {3, 2, 14, 13}, RGB(245, 245, 245)},
      {"pointer entered", [](TPNGButton* x) { x->DispatchMouseEnter(); }, {3, 2, 14, 13}, RGB(67, 163, 233)},
      {"left press: over image shifted by 2",
       [](TPNGButton* x) { x->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 5, 5); }, {5, 4, 16, 15},
       RGB(67, 163, 233)},
      // Captured: moves off the button do not clear the flag, the pressed look stays.
      {"dragged off while held", [](TPNGButton* x) { x->DispatchMouseMove(forms::ssLeft, -8, 30); },
       {5, 4, 16, 15}, RGB(67, 163, 233)},
      {"released outside", [](TPNGButton* x) { x->DispatchMouseUp(forms::mbLeft, 0, -8, 30); }, {3, 2, 14, 13},
       RGB(67, 163, 233)},
      {"pointer left", [](TPNGButton* x) { x->DispatchMouseLeave(); }, {3, 2, 14, 13}, RGB(245, 245, 245)},
  };
  for (const Step& s : steps) {
    s.act(b);
    Surface surface(17, 16, kBackground);
    PaintInto(b, surface);
    // `InkBox` is the bounding box of pixels that differ from the background, so it shows where
    // the image landed.
    const RECT box = surface.InkBox(kBackground);
    EXPECT_EQ(box.left, s.box.left) << s.what;
    EXPECT_EQ(box.top, s.box.top) << s.what;
    EXPECT_EQ(box.right, s.box.right) << s.what;
    EXPECT_EQ(box.bottom, s.box.bottom) << s.what;
    // The colour at the box's top-left corner tells the normal image from the over image.
    EXPECT_EQ(surface.Pixel(s.box.left, s.box.top), s.color) << s.what;
  }
}

// ---------------------------------------------------------------- captioned buttons

struct PillCase {
  // `spacing` differs between the login and exit cases, but the reference caption position does
  // not depend on it.
  const char* what;
  int height, spacing;
  const char* caption;
  bool pressed;
};

TEST_F(ButtonPaint, LoginAndExitButtonsMatchReference) {
  const PillCase cases[] = {
      {"login", 28, 2, kLoginCaption, false},
      {"login pressed", 28, 2, kLoginCaption, true},
      {"exit", 29, 0, kExitCaption, false},
      {"exit pressed", 29, 0, kExitCaption, true},
  };
  // Half-transparent rim over an opaque body, so blending shows too.
  std::vector<uint8_t> rgba;
  // This builds an 82 by 28 pill. Rim pixels are grey at alpha 128. Body green rises by one every
  // four rows (213 at the top, 219 at y = 26), so a vertical shift of the image shows in the diff.
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 82; ++x) {
      const bool rim = x == 0 || y == 0 || x == 81 || y == 27;
      rgba.insert(rgba.end(), {uint8_t(rim ? 204 : 195), uint8_t(rim ? 204 : 213 + y / 4), uint8_t(rim ? 204 : 230),
                               uint8_t(rim ? 128 : 255)});
    }
  TPNGObject pill;
  // Builds the image straight from the RGBA rows, with no PNG encoding.
  pill.AssignRGBA8(82, 28, rgba.data());

  for (const PillCase& c : cases) {
    // At width 86 the 82-pixel pill sits at x = (86-82)/2 = 2. At height 28 or 29 it sits at y =
    // 0, since (29-28)/2 = 0.
    TPngButtonEx* b = Make<TPngButtonEx>(86, c.height);
    CaptionFont(b);
    b->SetButtonLayout(widgets::pbsImageMiddle);
    b->SetButtonStyle(widgets::pbsNoFrame);
    b->SetSpacing(c.spacing);
    b->SetCaption(c.caption);
    b->SetImageNormal(&pill);
    if (c.pressed) {
      // The pointer enters before the press, as in the close-cross test, to reach the pressed
      // look.
      b->DispatchMouseEnter();
      b->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 10, 10);
    }
    Surface got(86, c.height, kBackground);
    PaintInto(b, got);

    const SIZE text = wtest::TextSize(b->Font(), c.caption);
    // In this layout the pressed look moves both image and caption one pixel right and down.
    const int d = c.pressed ? 1 : 0;
    Surface want(86, c.height, kBackground);
    pngimage::DrawPNG(want.dc(), 2 + d, 0 + d, pill);
    // The reference caption is centred in the whole button. With spacing 2 and 0 it lands in the
    // same place, so the spacing does not move a middle-layout caption here.
    wtest::ReferenceText(want.dc(), b->Font(), Sys(COLOR_WINDOWTEXT), RECT{0, 0, 86, c.height},
                         (86 - text.cx) / 2 + d, (c.height - text.cy) / 2 + d, c.caption);
    // `Diff` gives an empty string when the two surfaces are identical.
    EXPECT_EQ(got.Diff(want), "") << c.what;
  }
}

// Every layout, pressed or not, for the plain button, the captioned button switched back to
// the plain layout (its margin and spacing then play no part), and the captioned button's
// own placement: the caption is measured in the button's font and the arithmetic's result
// is where image and caption land.
TEST_F(ButtonPaint, CaptionLayoutsOfBothClassesMatchReference) {
  enum Kind { kPlain, kExAutoAdjusted, kExMargin };
  const TPNGObject image = wtest::SolidImage(12, 10, 200, 40, 40);
  const std::string caption = "Go&Do";  // drawn literally: no accelerator
  // Iterates the layout enum from `pbsImageAbove` to `pbsImageMiddle` inclusive by integer, so
  // every value between them must be a layout.
  for (Kind kind : {kPlain, kExAutoAdjusted, kExMargin})
    for (int l = widgets::pbsImageAbove; l <= widgets::pbsImageMiddle; ++l)
      for (bool pressed : {false, true}) {
        TPNGButton* b = nullptr;
        if (kind == kPlain) {
          b = Make<TPNGButton>(90, 50);
        } else {
          TPngButtonEx* ex = Make<TPngButtonEx>(90, 50);
          ex->SetMargin(5);
          ex->SetSpacing(7);
          // `AutoSize` is true only in the auto-adjusted kind. The size checks below then show
          // that auto-adjustment keeps the 90 by 50 bounds; the margin kind never auto-sizes.
          ex->SetAutoSize(kind == kExAutoAdjusted);  // ignored while auto-adjusted
          ex->SetAutoAdjustment(kind == kExAutoAdjusted);
          b = ex;
        }
        b->SetButtonStyle(widgets::pbsNoFrame);
        b->SetButtonLayout(static_cast<widgets::TPNGButtonLayout>(l));
        b->SetCaption(caption);
        b->SetImageNormal(&image);
        if (pressed) {
          b->DispatchMouseEnter();
          b->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 1, 1);
        }
        Surface got(90, 50, kBackground);
        PaintInto(b, got);
        EXPECT_EQ(b->Width(), 90);
        EXPECT_EQ(b->Height(), 50);

        const SIZE text = wtest::TextSize(b->Font(), caption);
        // The placement input gets the same button, image and measured caption sizes the button
        // sees, so the layout function's result is the reference position.
        widgets::ContentInput in;
        in.layout = static_cast<widgets::TPNGButtonLayout>(l);
        in.button = {90, 50};
        in.image = {12, 10};
        in.hasCaption = true;
        in.caption = {text.cx, text.cy};
        in.pressedLook = pressed;
        // The auto-adjusted button is expected to place content exactly like the plain layout.
        // Only the margin kind uses margin 5 and spacing 7.
        const widgets::ContentPlacement at =
            kind == kExMargin ? widgets::MarginLayout(in, {5, 7}) : widgets::PlainLayout(in);
        Surface want(90, 50, kBackground);
        pngimage::DrawPNG(want.dc(), at.image.x, at.image.y, image);
        wtest::ReferenceText(want.dc(), b->Font(), Sys(COLOR_WINDOWTEXT), RECT{0, 0, 90, 50}, at.caption.x,
                             at.caption.y, caption);
        EXPECT_EQ(got.Diff(want), "") << "kind " << kind << " layout " << l << (pressed ? " pressed" : "");
      }
}

// With no image and the default layout, the caption is centred below a 4-pixel strip. For text 13
// high, y = (30-4-13)/2+4 = 10, against a plain centre of (30-13)/2 = 8.
TEST_F(ButtonPaint, CaptionOnlyAboveSitsTwoPixelsBelowCentre) {
  TPNGButton* b = Make<TPNGButton>(70, 30);
  b->SetButtonStyle(widgets::pbsNoFrame);
  b->SetCaption("Caption");
  Surface got(70, 30, kBackground);
  PaintInto(b, got);
  const SIZE text = wtest::TextSize(b->Font(), "Caption");
  Surface want(70, 30, kBackground);
  wtest::ReferenceText(want.dc(), b->Font(), Sys(COLOR_WINDOWTEXT), RECT{0, 0, 70, 30}, (70 - text.cx) / 2,
                       (30 - 4 - text.cy) / 2 + 4, "Caption");
  EXPECT_EQ(got.Diff(want), "");
}

// ---------------------------------------------------------------- disabled looks

TEST_F(ButtonPaint, DisabledShowsFadedImageNotOverEvenUnderThePointer) {
  TPNGButton* b = Make<TPNGButton>(6, 6);
  b->SetButtonStyle(widgets::pbsNoFrame);
  const TPNGObject white = wtest::SolidImage(6, 6, 255, 255, 255);
  const TPNGObject blue = wtest::SolidImage(6, 6, 0, 0, 255);
  b->SetImageNormal(&white);
  b->SetImageOver(&blue);
  // The pointer is inside before disabling, so the test shows the disabled phase overrides the
  // hover look.
  b->DispatchMouseEnter();
  b->SetEnabled(false);
  EXPECT_EQ(b->Phase(), widgets::pbpDisabled);
  EXPECT_TRUE(b->PointerInside());
  ASSERT_FALSE(b->ImageFaded().Empty());
  // The faded copy already exists after `SetEnabled(false)`, before any paint, with alpha 255/3 =
  // 85.
  EXPECT_EQ(b->ImageFaded().AlphaScanline(0)[0], 85);

  // On black, white at alpha 85 blends to about 85 in each channel. Any blue from the over image
  // would raise only the blue channel.
  Surface got(6, 6, RGB(0, 0, 0));
  PaintInto(b, got);
  // White at alpha 85 over black: about a third of full intensity, no blue tint.
  const COLORREF px = got.Pixel(3, 3);
  EXPECT_NEAR(GetRValue(px), 85, 1);
  EXPECT_NEAR(GetGValue(px), 85, 1);
  EXPECT_NEAR(GetBValue(px), 85, 1);
}

TEST_F(ButtonPaint, PaletteNormalImageStaysOpaqueWhenDisabled) {
  // A 4 by 4 palette image whose every index is 0, with a single red entry.
  const std::vector<uint8_t> png = pngtest::SimplePng(4, 4, 8, 3, std::vector<uint8_t>(16, 0), {255, 0, 0});
  TPNGObject red;
  red.LoadFromBytes(png);
  TPNGButton* b = Make<TPNGButton>(4, 4);
  b->SetButtonStyle(widgets::pbsNoFrame);
  b->SetImageNormal(&red);
  b->SetEnabled(false);
  Surface got(4, 4, RGB(0, 0, 0));
  PaintInto(b, got);
  // Every pixel is pure red on black, so a palette normal image is drawn unfaded and opaque when
  // disabled.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(got.Pixel(x, y), RGB(255, 0, 0)) << x << "," << y;
}

TEST_F(ButtonPaint, DisabledLoginButtonFadesAndGreysItsCaption) {
  const TPNGObject pill = wtest::SolidImage(82, 28, 195, 213, 230);
  TPngButtonEx* b = Make<TPngButtonEx>(86, 28);
  CaptionFont(b);
  b->SetButtonLayout(widgets::pbsImageMiddle);
  b->SetButtonStyle(widgets::pbsNoFrame);
  b->SetSpacing(2);
  b->SetCaption(kLoginCaption);
  b->SetImageNormal(&pill);
  b->SetEnabled(false);
  Surface got(86, 28, kBackground);
  PaintInto(b, got);

  // The reference fades the same pill independently and draws the copy at the enabled position (2,
  // 0).
  TPNGObject faded;
  widgets::MakeFadedCopy(pill, faded);
  const SIZE text = wtest::TextSize(b->Font(), kLoginCaption);
  Surface want(86, 28, kBackground);
  pngimage::DrawPNG(want.dc(), 2, 0, faded);
  // The disabled caption is drawn in the system grey-text colour, centred and not shifted.
  wtest::ReferenceText(want.dc(), b->Font(), Sys(COLOR_GRAYTEXT), RECT{0, 0, 86, 28}, (86 - text.cx) / 2,
                       (28 - text.cy) / 2, kLoginCaption);
  EXPECT_EQ(got.Diff(want), "");
  // Painting made no copy and left the faded image as it was.
  EXPECT_EQ(b->ImageFaded().AlphaScanline(0)[0], 85);
}

// ---------------------------------------------------------------- frames

struct FramePixel {
  int x, y;
  // A system colour index, or a negative value meaning the background.
  int sysColor;  // -1: the background shows
};

void ExpectPixels(const Surface& s, const std::vector<FramePixel>& pixels, const char* what) {
  for (const FramePixel& p : pixels) {
    const COLORREF want = p.sysColor < 0 ? kBackground : Sys(p.sysColor);
    EXPECT_EQ(s.Pixel(p.x, p.y), want) << what << " at " << p.x << "," << p.y;
  }
}

// Paints the button as it is now onto a fresh surface of its size and checks the pixels.
void ExpectFrame(TPNGButton* b, const std::vector<FramePixel>& pixels, const char* what) {
  // A fresh surface for each check, so ink from an earlier phase cannot pass a later check.
  Surface s(b->Width(), b->Height(), kBackground);
  PaintInto(b, s);
  ExpectPixels(s, pixels, what);
}

TEST_F(ButtonPaint, FlatFrameFollowsPointerPressAndDisabling) {
  TPNGButton* b = Make<TPNGButton>(20, 12);
  b->SetButtonStyle(widgets::pbsFlat);
  const TPNGObject img = wtest::SolidImage(2, 2, 9, 9, 9);
  b->SetImageNormal(&img);
  // Idle flat style draws no frame: corners and the inner pixel all stay background.
  const std::vector<FramePixel> none = {{0, 0, -1}, {19, 0, -1}, {0, 11, -1}, {19, 11, -1}, {1, 1, -1}};
  // Raised: top and left edges in highlight, right and bottom in shadow. The corners (19,0) and
  // (0,11) are shadow, so the highlight lines stop one pixel short.
  const std::vector<FramePixel> raised = {{0, 0, COLOR_BTNHIGHLIGHT}, {18, 0, COLOR_BTNHIGHLIGHT},
                                          {0, 10, COLOR_BTNHIGHLIGHT}, {19, 0, COLOR_BTNSHADOW},
                                          {0, 11, COLOR_BTNSHADOW},    {19, 11, COLOR_BTNSHADOW},
                                          {1, 1, -1}};
  // Sunken swaps the two colours. The top row is shadow up to x = 18, and the top-right corner is
  // highlight.
  const std::vector<FramePixel> sunken = {{0, 0, COLOR_BTNSHADOW},    {18, 0, COLOR_BTNSHADOW},
                                          {19, 0, COLOR_BTNHIGHLIGHT}, {0, 11, COLOR_BTNHIGHLIGHT},
                                          {19, 11, COLOR_BTNHIGHLIGHT}, {1, 1, -1}};
  ExpectFrame(b, none, "idle");
  b->DispatchMouseEnter();
  ExpectFrame(b, raised, "hover");
  b->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 3, 3);
  ExpectFrame(b, sunken, "pressed");
  b->DispatchMouseMove(forms::ssLeft, 50, 50);  // captured: still inside as far as the button knows
  ExpectFrame(b, sunken, "pressed, dragged");
  b->DispatchMouseUp(forms::mbLeft, 0, 50, 50);
  // The release happens outside, then the button is disabled. The flat frame then disappears even
  // though the button may still count the pointer as inside.
  b->SetEnabled(false);
  ExpectFrame(b, none, "disabled under the pointer");
}

TEST_F(ButtonPaint, FlatFrameIsNotOverwrittenByTheCaption) {
  TPNGButton* b = Make<TPNGButton>(24, 10);
  b->SetButtonStyle(widgets::pbsFlat);
  const TPNGObject img = wtest::SolidImage(1, 1, 9, 9, 9);
  b->SetImageNormal(&img);
  b->SetButtonLayout(widgets::pbsImageMiddle);
  // Ten wide letters overflow the 24 by 10 button in both directions, so any caption ink not
  // clipped inside the frame would replace frame pixels.
  b->SetCaption("WWWWWWWWWW");  // wider and taller than the button
  b->DispatchMouseEnter();
  Surface s(24, 10, kBackground);
  PaintInto(b, s);
  // The top row is highlight up to x = 22; the corner at x = 23 belongs to the shadow edge, as in
  // the raised flat frame.
  for (int x = 0; x < 23; ++x) EXPECT_EQ(s.Pixel(x, 0), Sys(COLOR_BTNHIGHLIGHT)) << x;
  for (int x = 0; x < 24; ++x) EXPECT_EQ(s.Pixel(x, 9), Sys(COLOR_BTNSHADOW)) << x;
  for (int y = 0; y < 9; ++y) EXPECT_EQ(s.Pixel(0, y), Sys(COLOR_BTNHIGHLIGHT)) << y;
  for (int y = 0; y < 10; ++y) EXPECT_EQ(s.Pixel(23, y), Sys(COLOR_BTNSHADOW)) << y;
}

// The default style draws two rings and fills the face. The raised outer ring is highlight
// top-left and dark shadow bottom-right, with an inner shadow ring at bottom-right. The sunken
// outer ring is dark shadow top-left and highlight bottom-right, with an inner shadow ring at
// top-left. Only the pressed phase sinks; disabled stays raised.
TEST_F(ButtonPaint, DefaultFaceRaisedInEveryPhaseSunkenWhenPressed) {
  TPNGButton* b = Make<TPNGButton>(20, 12);
  const TPNGObject img = wtest::SolidImage(1, 1, 9, 9, 9);
  b->SetImageNormal(&img);
  const std::vector<FramePixel> raised = {{0, 0, COLOR_BTNHIGHLIGHT},   {17, 0, COLOR_BTNHIGHLIGHT},
                                          {0, 9, COLOR_BTNHIGHLIGHT},   {19, 11, COLOR_3DDKSHADOW},
                                          {19, 0, COLOR_3DDKSHADOW},    {0, 11, COLOR_3DDKSHADOW},
                                          {18, 10, COLOR_BTNSHADOW},    {18, 5, COLOR_BTNSHADOW},
                                          {5, 10, COLOR_BTNSHADOW},     {2, 2, COLOR_BTNFACE},
                                          {15, 8, COLOR_BTNFACE}};
  const std::vector<FramePixel> sunken = {{0, 0, COLOR_3DDKSHADOW},  {0, 5, COLOR_3DDKSHADOW},
                                          {5, 0, COLOR_3DDKSHADOW},  {19, 11, COLOR_BTNHIGHLIGHT},
                                          {19, 5, COLOR_BTNHIGHLIGHT}, {5, 11, COLOR_BTNHIGHLIGHT},
                                          {1, 1, COLOR_BTNSHADOW},   {5, 1, COLOR_BTNSHADOW},
                                          {1, 5, COLOR_BTNSHADOW},   {3, 3, COLOR_BTNFACE},
                                          {17, 9, COLOR_BTNFACE}};
  ExpectFrame(b, raised, "idle");
  b->DispatchMouseEnter();
  ExpectFrame(b, raised, "hover");
  b->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 3, 3);
  ExpectFrame(b, sunken, "pressed");
  b->DispatchMouseUp(forms::mbLeft, 0, 3, 3);
  b->SetEnabled(false);
  ExpectFrame(b, raised, "disabled");
}

// With no normal image, only the one-pixel flat ring is painted and the interior keeps the
// background.
TEST_F(ButtonPaint, NoImagePaintsOnlyTheFrame) {
  TPNGButton* b = Make<TPNGButton>(30, 20);
  b->SetButtonStyle(widgets::pbsFlat);
  b->DispatchMouseEnter();
  Surface s(30, 20, kBackground);
  PaintInto(b, s);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool edge = x == 0 || y == 0 || x == 29 || y == 19;
      if (edge)
        EXPECT_NE(s.Pixel(x, y), kBackground) << x << "," << y;
      else
        EXPECT_EQ(s.Pixel(x, y), kBackground) << x << "," << y;
    }
}

// ---------------------------------------------------------------- fitting

TEST_F(ButtonPaint, AutoSizeFitsOnlyWhenNotAlignedAndNotAutoAdjusted) {
  const TPNGObject img = wtest::SolidImage(10, 8, 1, 2, 3);
  struct Case {
    const char* what;
    forms::TAlign align;
    bool autoAdjust;
    bool fits;
  } cases[] = {{"alNone", forms::alNone, false, true},
               {"alTop", forms::alTop, false, false},
               {"AutoAdjustment", forms::alNone, true, false}};
  for (const Case& c : cases) {
    TPngButtonEx* b = Make<TPngButtonEx>(50, 50);
    b->SetButtonStyle(widgets::pbsNoFrame);
    b->SetImageNormal(&img);
    b->SetCaption("Ab");
    b->SetMargin(3);
    b->SetSpacing(2);
    b->SetAutoSize(true);
    b->SetAlign(c.align);
    b->SetAutoAdjustment(c.autoAdjust);
    Surface s(50, 50, kBackground);
    PaintInto(b, s);
    const SIZE text = wtest::TextSize(b->Font(), "Ab");
    if (c.fits) {
      // Fitted width is twice the margin plus the wider of caption and 10-pixel image. Height is
      // twice the margin, plus image height 8, spacing 2 and caption height. For text 13 high that
      // is 6 + 8 + 2 + 13 = 29.
      EXPECT_EQ(b->Width(), 6 + std::max<int>(text.cx, 10)) << c.what;
      EXPECT_EQ(b->Height(), 6 + 8 + 2 + text.cy) << c.what;
    } else {
      // Aligned to the top or auto-adjusted, the button keeps its 50 by 50 bounds despite
      // `AutoSize`.
      EXPECT_EQ(b->Width(), 50) << c.what;
      EXPECT_EQ(b->Height(), 50) << c.what;
    }
  }
}

// ---------------------------------------------------------------- errors

TEST_F(ButtonPaint, EmptyNormalImageFailsDisablingAndAssigning) {
  TPNGButton* b = Make<TPNGButton>(10, 10);
  try {
    // With no normal image, fading fails with the missing-header error.
    b->SetEnabled(false);
    FAIL() << "disabling without a normal image must fail";
  } catch (const pngimage::EPNGError& e) {
    EXPECT_STREQ(e.what(), pngimage::kNoHeaderMessage);
  }
  // The enabled flag is already false after the failed call, while the phase stays idle.
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(b->Phase(), widgets::pbpIdle);

  TPNGButton* c = Make<TPNGButton>(10, 10);
  const TPNGObject img = wtest::SolidImage(2, 2, 1, 2, 3);
  c->SetImageNormal(&img);
  const TPNGObject empty;
  // Both an empty image and a null pointer are rejected, and each failure leaves the normal image
  // empty. That is why the loop assigns `img` again before every try.
  for (const TPNGObject* source : {&empty, static_cast<const TPNGObject*>(nullptr)}) {
    c->SetImageNormal(&img);
    EXPECT_THROW(c->SetImageNormal(source), pngimage::EPNGError);
    EXPECT_TRUE(c->ImageNormal().Empty());
  }
  // Down and over images may be empty at will.
  EXPECT_NO_THROW(c->SetImageDown(nullptr));
  // Only the normal image must hold a header; the other image properties accept nothing at all.
  EXPECT_NO_THROW(c->SetImageOver(&empty));
}

TEST_F(ButtonPaint, ImagePropertiesCopyAndKeepTheCallersImage) {
  TPNGButton* b = Make<TPNGButton>(10, 10);
  TPNGObject mine = wtest::SolidImage(3, 2, 1, 2, 3);
  b->SetImageOver(&mine);
  // Clearing the caller's image leaves the button's 3-pixel-wide over image, so the setter keeps
  // its own copy.
  mine.Clear();
  EXPECT_EQ(b->ImageOver().Width(), 3);
  EXPECT_NE(&b->ImageOver(), &mine);
}

// ---------------------------------------------------------------- design reading

class FakeReader : public forms::DesignReader {
 public:
  std::vector<std::string> asked;
  forms::TNotifyEvent NotifyHandler(const std::string& name) override {
    asked.push_back(name);
    return [](forms::TObject*) {};
  }
  forms::TMouseEvent MouseHandler(const std::string& name) override {
    asked.push_back(name);
    return [](forms::TObject*, forms::TMouseButton, forms::TShiftState, int, int) {};
  }
  forms::TMouseMoveEvent MouseMoveHandler(const std::string& name) override {
    asked.push_back(name);
    return [](forms::TObject*, forms::TShiftState, int, int) {};
  }
  forms::TKeyEvent KeyHandler(const std::string&) override { return nullptr; }
  forms::TKeyPressEvent KeyPressHandler(const std::string&) override { return nullptr; }
};

forms::DesignValue Ident(const std::string& text) {
  forms::DesignValue v;
  v.kind = forms::DesignValue::Kind::Identifier;
  v.text = text;
  return v;
}
// Sets only the integer and leaves `kind` at its default, which the tests read as an integer
// value.
forms::DesignValue Int(int n) {
  forms::DesignValue v;
  v.integer = n;
  return v;
}
forms::DesignValue Str(const std::string& text) {
  forms::DesignValue v;
  v.kind = forms::DesignValue::Kind::String;
  v.text = text;
  return v;
}
forms::DesignValue Bytes(const std::vector<uint8_t>& data) {
  forms::DesignValue v;
  v.kind = forms::DesignValue::Kind::Binary;
  v.data = data;
  return v;
}

TEST_F(ButtonPaint, DesignFillsPropertiesAndImagesWithoutFading) {
  TPngButtonEx* b = Make<TPngButtonEx>(23, 23);
  FakeReader reader;
  // A 2 by 1 opaque RGBA PNG, loaded into all three image properties.
  const std::vector<uint8_t> png = pngtest::SimplePng(2, 1, 8, 6, {1, 2, 3, 255, 4, 5, 6, 255});
  struct Prop {
    const char* name;
    forms::DesignValue value;
  } props[] = {
      {"ButtonLayout", Ident("pbsImageBellow")}, {"ButtonStyle", Ident("pbsFlat")},
      {"Caption", Str(kLoginCaption)},           {"ImageNormal.Data", Bytes(png)},
      {"ImageOver.Data", Bytes(png)},            {"ImageDown.Data", Bytes(png)},
      {"Margin", Int(-3)},                       {"Spacing", Int(7)},
      {"AutoSize", Ident("True")},               {"AutoAdjustment", Ident("True")},
      {"Cursor", Ident("crHandPoint")},          {"Font.Height", Int(-12)},
      {"OnClick", Ident("btnClick")},            {"OnMouseEnter", Ident("btnEnter")},
      {"OnMouseExit", Ident("btnExit")},         {"OnMouseDown", Ident("btnDown")},
      {"Width", Int(86)},                        {"Anchors", [] {
                                                    forms::DesignValue v;
                                                    v.kind = forms::DesignValue::Kind::Set;
                                                    v.items = {"akLeft", "akBottom"};
                                                    return v;
                                                  }()},
  };
  // `ReadProperty` returns true for each name the captioned button knows.
  for (const Prop& p : props) EXPECT_TRUE(b->ReadProperty(p.name, p.value, reader)) << p.name;
  EXPECT_EQ(b->ButtonLayout(), widgets::pbsImageBellow);
  EXPECT_EQ(b->ButtonStyle(), widgets::pbsFlat);
  EXPECT_EQ(b->Caption(), kLoginCaption);
  EXPECT_EQ(b->ImageNormal().Width(), 2);
  EXPECT_EQ(b->ImageOver().Width(), 2);
  EXPECT_EQ(b->ImageDown().Width(), 2);
  // Images loaded from a design get no faded copy; the copy seen earlier appeared only on
  // disabling.
  EXPECT_TRUE(b->ImageFaded().Empty()) << "loading makes no faded copy";
  EXPECT_EQ(b->Margin(), -3);
  EXPECT_EQ(b->Spacing(), 7);
  EXPECT_TRUE(b->AutoSize());
  EXPECT_TRUE(b->AutoAdjustment());
  EXPECT_EQ(b->Cursor(), forms::crHandPoint);
  EXPECT_EQ(b->Font().Height(), -12);
  EXPECT_TRUE(b->OnClick);
  EXPECT_TRUE(b->OnMouseEnter());
  EXPECT_TRUE(b->OnMouseExit());
  EXPECT_TRUE(b->OnMouseDown);
  EXPECT_EQ(b->Width(), 86);
  // The reader is asked once per event property, in the order the properties were read.
  EXPECT_EQ(reader.asked, (std::vector<std::string>{"btnClick", "btnEnter", "btnExit", "btnDown"}));

  // A known name with a bad identifier, undecodable image bytes or a wrong value kind throws. An
  // unknown name such as "Margins" returns false instead.
  EXPECT_THROW(b->ReadProperty("ButtonLayout", Ident("pbsImageBelow"), reader), forms::EDesignError);
  EXPECT_THROW(b->ReadProperty("ImageNormal.Data", Bytes({1, 2, 3}), reader), forms::EDesignError);
  EXPECT_THROW(b->ReadProperty("Margin", Str("3"), reader), forms::EDesignError);
  EXPECT_FALSE(b->ReadProperty("Margins", Int(3), reader));

  // The plain button knows none of the captioned button's own properties.
  TPNGButton* plain = Make<TPNGButton>(23, 23);
  // The plain button rejects "Spacing" and keeps its size and default layout and style.
  EXPECT_FALSE(plain->ReadProperty("Spacing", Int(1), reader));
  EXPECT_EQ(plain->Width(), 23);
  EXPECT_EQ(plain->Height(), 23);
  EXPECT_EQ(plain->ButtonLayout(), widgets::pbsImageAbove);
  EXPECT_EQ(plain->ButtonStyle(), widgets::pbsDefault);
}

}  // namespace

int main(int argc, char** argv) {
  // The watchdog lives for the whole of `RUN_ALL_TESTS`, from before the first test starts.
  qztest::Watchdog dog(60000, "widgets paint tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
