// High contrast: the dialog drawn in the user's system colours, without its pictures, and
// switched live. Wine cannot turn high contrast on, so the test produces the Windows state
// itself: the library's import of SystemParametersInfoW answers "on" from here, and a black
// scheme is set with SetSysColors (restored afterwards). Runs at 96 and 144 dpi.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "HighContrast_win.h"
#include "ScreenChecks.h"

namespace wf {
namespace {

using namespace qztest;

// ---- the dialog in it -------------------------------------------------------------------

class ContrastTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    contrast_ = std::make_unique<ContrastImport>(Library().get());
    ASSERT_TRUE(contrast_->Ok()) << "the library imports no SystemParametersInfoW";
  }
  void TearDown() override {
    session_.reset();
    contrast_.reset();
    scheme_.Restore();
    DialogTest::TearDown();
  }

  // High contrast on with the black scheme, then the dialog.
  void OpenInContrast(const std::vector<SchemeColor>& scheme = BlackScheme()) {
    ContrastImport::SetOn(true);
    ASSERT_TRUE(scheme_.Set(scheme));
    ASSERT_NO_FATAL_FAILURE(Open());
    PointAtBackground();
    ASSERT_NO_FATAL_FAILURE(Settled());
  }

  // A design coordinate at the dialog's scale (the centre of that design pixel).
  int At(int v) const { return ((2 * v + 1) * width_) / (2 * 320); }
  void Settled() {
    RECT client{};
    GetClientRect(dialog_, &client);
    width_ = client.right;
    ASSERT_TRUE(WaitUntil([&] { return ClientPixel(dialog_, At(20), At(120)) == Drawn(COLOR_WINDOW); }, 5000))
        << "the background never took the window colour";
  }
  // A system colour as the dialog must draw it: the colour key one step off in red.
  static COLORREF Drawn(int index) {
    const COLORREF c = GetSysColor(index);
    return c == RGB(255, 0, 255) ? RGB(254, 0, 255) : c;
  }

  // How many pixels of a client rectangle have `color`, each channel within `tolerance`
  // (the texts' strokes are smoothed: few of their pixels are the text colour exactly).
  static int Count(HWND w, const RECT& r, COLORREF color, int tolerance = 0) {
    const ScreenShot shot = TakeClientShot(w, r);
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) n += SameColor(shot.ColorAt(x, y), color, tolerance);
    return n;
  }
  // The longest run of `color` along any row of the rectangle.
  static int LongestRow(HWND w, const RECT& r, COLORREF color) {
    const ScreenShot shot = TakeClientShot(w, r);
    int best = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      int run = 0;
      for (int x = 0; x < shot.Width(); ++x) {
        run = shot.ColorAt(x, y) == color ? run + 1 : 0;
        best = std::max(best, run);
      }
    }
    return best;
  }
  RECT Design(int left, int top, int width, int height) const {
    return RECT{At(left), At(top), At(left + width), At(top + height)};
  }

  std::unique_ptr<ContrastImport> contrast_;
  SchemeScope scheme_;
  int width_ = 320;
};

TEST_F(ContrastTest, OpenedInHighContrastTheDialogDrawsInTheSchemesColoursAlone) {
  ASSERT_NO_FATAL_FAILURE(OpenInContrast());
  RECT client{};
  GetClientRect(dialog_, &client);
  const int w = client.right, h = client.bottom;
  // The window colour, a caption for the title band, a frame in the text colour.
  EXPECT_TRUE(PixelBecomes(dialog_, At(20), At(120), kHcWindow)) << "background";
  EXPECT_TRUE(PixelBecomes(dialog_, At(150), At(15), kHcCaption)) << "title band";
  EXPECT_TRUE(PixelBecomes(dialog_, 0, h / 2, kHcText)) << "frame, left";
  EXPECT_TRUE(PixelBecomes(dialog_, w - 1, h / 2, kHcText)) << "frame, right";
  EXPECT_TRUE(PixelBecomes(dialog_, w / 2, 0, kHcText)) << "frame, top";
  EXPECT_TRUE(PixelBecomes(dialog_, w / 2, h - 1, kHcText)) << "frame, bottom";

  // No artwork: all but the texts' smoothed edges is exactly a colour of the scheme.
  {
    const ScreenShot shot = TakeClientShot(dialog_);
    std::vector<COLORREF> scheme;
    for (const SchemeColor& c : BlackScheme()) scheme.push_back(c.color);
    int exact = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x)
        exact += std::find(scheme.begin(), scheme.end(), shot.ColorAt(x, y)) != scheme.end();
    EXPECT_GE(exact * 100, shot.Width() * shot.Height() * 95)
        << exact << " of " << shot.Width() * shot.Height() << " pixels are colours of the scheme";
  }

  // Labels in the text colour; the title in the caption's; the links in the link colour,
  // underlined; no label in the link colour.
  const RECT userLabel = Design(15, 56, 40, 13), passwordLabel = Design(15, 88, 40, 13);
  constexpr int kNear = 60;
  for (const RECT& label : {userLabel, passwordLabel}) {
    EXPECT_GT(Count(dialog_, label, kHcText, kNear), 5);
    EXPECT_EQ(0, Count(dialog_, label, kHcLink, kNear));
  }
  EXPECT_GT(Count(dialog_, Design(10, 7, 48, 14), kHcCaptionText, kNear), 5) << "title";
  for (const wchar_t* link : {control::kRegisterLink, control::kPasswordLink}) {
    const RECT r = Place(link);
    ASSERT_FALSE(IsRectEmpty(&r));
    EXPECT_GT(Count(dialog_, r, kHcLink, kNear), 5);
    EXPECT_GE(LongestRow(dialog_, r, kHcLink) * 10, (r.right - r.left) * 9) << "underline";
    EXPECT_EQ(0, Count(dialog_, r, kHcText, kNear));
  }

  // The buttons and the cross: flat, face and text colours, an outline.
  for (const wchar_t* button : {control::kLoginButton, control::kExitButton, control::kCloseCross}) {
    const RECT r = Place(button);
    ASSERT_FALSE(IsRectEmpty(&r));
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    EXPECT_TRUE(PixelBecomes(dialog_, midX, r.top, kHcButtonText)) << "outline, top";
    EXPECT_TRUE(PixelBecomes(dialog_, r.left, midY, kHcButtonText)) << "outline, left";
    EXPECT_TRUE(PixelBecomes(dialog_, r.right - 1, midY, kHcButtonText)) << "outline, right";
    EXPECT_TRUE(PixelBecomes(dialog_, r.left + 2, r.top + 2, kHcFace)) << "face";
    EXPECT_GT(Count(dialog_, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, kHcButtonText, kNear), 5)
        << "caption or cross";
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

TEST_F(ContrastTest, TheFocusCueShowsOnTheSchemesColours) {
  ASSERT_NO_FATAL_FAILURE(OpenInContrast());
  PressKey(VK_TAB);  // the password box
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(session_->ThreadId()) == password_; }));
  for (const wchar_t* button : {control::kLoginButton, control::kExitButton}) {
    const RECT r = Place(button);
    const RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    const int before = Count(dialog_, inside, kHcFace);
    PressKey(VK_TAB);
    // Inverted dots around the caption: fewer face pixels than the caption alone leaves.
    EXPECT_TRUE(WaitUntil([&] { return Count(dialog_, inside, kHcFace) < before - 10; }, 5000))
        << "no focus cue on the button";
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

// The login button while the post runs: the faded look is the disabled-text colour.
TEST_F(ContrastTest, TheFadedButtonTakesTheDisabledTextColour) {
  FakeLoginService service(ServiceScript::kSlow, 3000);
  ASSERT_TRUE(service.Listening()) << service.Error();
  ASSERT_NO_FATAL_FAILURE(OpenInContrast());
  // Found before the post: the dialog's thread answers no reader while it posts.
  const RECT r = Place(control::kLoginButton);
  ASSERT_FALSE(IsRectEmpty(&r));
  const RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(session_->ThreadId()) == password_; }));
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  EXPECT_TRUE(PixelBecomes(dialog_, (r.left + r.right) / 2, r.top, kHcGray)) << "outline";
  EXPECT_GT(Count(dialog_, inside, kHcGray, 60), 5) << "caption";
  EXPECT_EQ(0, Count(dialog_, inside, kHcButtonText, 60)) << "caption";
  EXPECT_TRUE(WaitEnded());
}

// A scheme colour equal to the window's colour key (fuchsia) would let clicks through: it
// is drawn one step off.
TEST_F(ContrastTest, ASchemeColourEqualToTheColourKeyLetsNothingThrough) {
  const COLORREF under = RGB(0, 255, 0);
  const UniqueWindow below =
      CreateFilledPopup(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, under);
  std::vector<SchemeColor> keyed = BlackScheme();
  for (SchemeColor& c : keyed)
    if (c.index == COLOR_WINDOW || c.index == COLOR_HOTLIGHT) c.color = RGB(255, 0, 255);
  ASSERT_NO_FATAL_FAILURE(OpenInContrast(keyed));
  const ScreenShot shot = TakeClientShot(dialog_);
  EXPECT_TRUE(NothingShowsThrough(dialog_, shot, under, 0, shot.Width() / 13, shot.Height() / 9));
  EXPECT_EQ(RGB(254, 0, 255), ClientPixel(dialog_, At(20), At(120))) << "background";
  const RECT link = Place(control::kRegisterLink);
  EXPECT_GT(Count(dialog_, link, RGB(254, 0, 255)), 5) << "link";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

// Turned on while the dialog is up (the scheme's colours change), then off (the setting's
// change is announced): each look comes within a moment, and off is the pictures again,
// pixel for pixel.
TEST_F(ContrastTest, SwitchedOnAndOffWhileUp) {
  ASSERT_NO_FATAL_FAILURE(Open());
  PointAtBackground();
  RECT client{};
  GetClientRect(dialog_, &client);
  width_ = client.right;
  // The pictures as they were, waited for until painted (the panel is light) and they stop
  // changing.
  ASSERT_TRUE(WaitUntil([&] { return ClientPixel(dialog_, At(20), At(120)) != kHcWindow; }, 5000));
  ScreenShot before = TakeClientShot(dialog_);
  WaitFor([&] {
    ScreenShot now = TakeClientShot(dialog_);
    bool same = now.Width() == before.Width() && now.Height() == before.Height();
    for (int y = 0; y < now.Height() && same; ++y)
      for (int x = 0; x < now.Width() && same; ++x) same = now.At(x, y) == before.At(x, y);
    before = std::move(now);
    return same;
  }, 3000);
  const COLORREF panel = before.ColorAt(At(20), At(120));

  ContrastImport::SetOn(true);
  ASSERT_TRUE(scheme_.Set(BlackScheme()));  // sends WM_SYSCOLORCHANGE
  EXPECT_TRUE(PixelBecomes(dialog_, At(20), At(120), kHcWindow)) << "on";
  EXPECT_TRUE(PixelBecomes(dialog_, At(150), At(15), kHcCaption)) << "on";

  ContrastImport::SetOn(false);
  // As the system announces it (a message with a text pointer, so sent, not posted).
  SendMessageTimeoutW(dialog_, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  EXPECT_TRUE(PixelBecomes(dialog_, At(20), At(120), panel)) << "off";
  scheme_.Restore();
  // Off again: every pixel as before, but for the boxes (the caret blinks in one).
  RECT boxes[2] = {BoundsInParent(user_), BoundsInParent(password_)};
  int differing = 0;
  WaitFor([&] {
    const ScreenShot now = TakeClientShot(dialog_);
    differing = 0;
    for (int y = 0; y < now.Height(); ++y)
      for (int x = 0; x < now.Width(); ++x) {
        const POINT p{x, y};
        if (PtInRect(&boxes[0], p) || PtInRect(&boxes[1], p)) continue;
        differing += now.At(x, y) != before.At(x, y);
      }
    return differing == 0;
  }, 5000);
  EXPECT_EQ(0, differing) << "pixels differ from the look before high contrast";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

}  // namespace
}  // namespace wf
