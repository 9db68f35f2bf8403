// What the screen shows: the highlighted link under the pointer and the faded login
// button while a post is pending.
#include <algorithm>
#include <cstdlib>

#include "DialogFixture.h"
#include "FakeLoginService.h"

namespace wf {
namespace {

using namespace qztest;

constexpr uint32_t kBlue = Rgb(0, 0, 255);
constexpr uint32_t kGrey = Rgb(128, 128, 128);

struct LinkLook {
  int bluish = 0;    // text or underline pixels in a blue ink, anti-aliased or not
  int greyish = 0;   // pixels of a neutral grey clearly darker than the panel
  bool blueUnderline = false;  // a row with a long run of exactly (0, 0, 255)
  bool greyUnderline = false;  // the same in exactly (128, 128, 128)
};

// A link's area with a margin, since the label sizes itself to its text.
RECT AroundLink(const RECT& r) { return RECT{r.left - 4, r.top - 2, r.right + 10, r.bottom + 4}; }

LinkLook Look(HWND dialog, const RECT& link) {
  ScreenShot shot = TakeClientShot(dialog, AroundLink(link));
  LinkLook look;
  for (int y = 0; y < shot.Height(); ++y) {
    int blueRun = 0, greyRun = 0;
    for (int x = 0; x < shot.Width(); ++x) {
      const uint32_t p = shot.At(x, y);
      const int r = R(p), g = G(p), b = B(p);
      look.bluish += b - std::max(r, g) > 60 ? 1 : 0;
      look.greyish += std::abs(r - g) < 8 && std::abs(g - b) < 8 && r < 200 ? 1 : 0;
      blueRun = p == kBlue ? blueRun + 1 : 0;
      greyRun = p == kGrey ? greyRun + 1 : 0;
      look.blueUnderline = look.blueUnderline || blueRun >= 24;
      look.greyUnderline = look.greyUnderline || greyRun >= 24;
    }
  }
  return look;
}

// Highlighted: blue text over a blue underline, no grey ink left.
bool Highlighted(const LinkLook& l) { return l.blueUnderline && l.bluish > 60 && l.greyish < 3; }
// Plain: grey text, no underline, no blue.
bool Plain(const LinkLook& l) { return !l.blueUnderline && !l.greyUnderline && l.bluish == 0 && l.greyish > 15; }

std::string Describe(const LinkLook& l) {
  return "bluish " + std::to_string(l.bluish) + " greyish " + std::to_string(l.greyish) +
         (l.blueUnderline ? " blue-underline" : "") + (l.greyUnderline ? " grey-underline" : "");
}

using ScreenTest = DialogTest;

TEST_F(ScreenTest, TheLinkUnderThePointerTurnsBlueAndUnderlinedTheOtherGrey) {
  Open();
  const RECT registerLink = Place(control::kRegisterLink), passwordLink = Place(control::kPasswordLink);
  ASSERT_FALSE(IsRectEmpty(&registerLink));
  ASSERT_FALSE(IsRectEmpty(&passwordLink));
  PointAtBackground();
  EXPECT_TRUE(WaitUntil([&] { return Plain(Look(dialog_, registerLink)) && Plain(Look(dialog_, passwordLink)); }, 3000))
      << "at the start: register " << Describe(Look(dialog_, registerLink)) << "; password "
      << Describe(Look(dialog_, passwordLink));

  struct Step {
    const char* what;
    const wchar_t* to;  // a control's name; null: the background
    bool registerHighlighted;
    bool passwordHighlighted;
  };
  const Step steps[] = {
      {"password link", control::kPasswordLink, false, true},
      {"background", nullptr, false, true},  // leaving a link changes nothing
      {"registration link", control::kRegisterLink, true, false},
      {"background", nullptr, true, false},
      {"password link", control::kPasswordLink, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("pointer on the ") + step.what);
    if (step.to) {
      ASSERT_NO_FATAL_FAILURE(PointAt(step.to));
    } else {
      ASSERT_NO_FATAL_FAILURE(PointAtBackground());
    }
    auto matches = [&] {
      LinkLook reg = Look(dialog_, registerLink), pwd = Look(dialog_, passwordLink);
      return (step.registerHighlighted ? Highlighted(reg) : Plain(reg)) &&
             (step.passwordHighlighted ? Highlighted(pwd) : Plain(pwd));
    };
    EXPECT_TRUE(WaitUntil(matches, 3000)) << "register " << Describe(Look(dialog_, registerLink))
                                          << "; password " << Describe(Look(dialog_, passwordLink));
  }
  EXPECT_TRUE(session_->Ended() == false);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

double MeanBrightness(const ScreenShot& shot) {
  double sum = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      uint32_t p = shot.At(x, y);
      sum += R(p) + G(p) + B(p);
    }
  return sum / (3.0 * shot.Width() * shot.Height());
}

TEST_F(ScreenTest, TheLoginButtonLooksFadedWhileThePostIsPending) {
  FakeLoginService service(ServiceScript::kSlow, 4000);
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
  PointAtBackground();
  const RECT loginButton = Place(control::kLoginButton);
  ASSERT_FALSE(IsRectEmpty(&loginButton));
  ScreenShot normal = TakeClientShot(dialog_, loginButton);
  // Enter, so that the pointer stays away and no hover look mixes in.
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  // The faded copy is painted before the post starts, but under load Wine may put it on
  // the screen a little later: read until it shows (or the deadline), then judge.
  ScreenShot faded;
  int differing = 0;
  WaitUntil(
      [&] {
        faded = TakeClientShot(dialog_, loginButton);
        differing = 0;
        for (int y = 0; y < faded.Height(); ++y)
          for (int x = 0; x < faded.Width(); ++x) differing += faded.At(x, y) != normal.At(x, y) ? 1 : 0;
        return differing > faded.Width() * faded.Height() / 4 && MeanBrightness(faded) > MeanBrightness(normal) + 5;
      },
      1500);  // inside the client's 2 s wait for the answer, while the post is pending
  ASSERT_FALSE(session_->Ended()) << "the post ended before the faded look was read";
  EXPECT_GT(differing, faded.Width() * faded.Height() / 4);
  EXPECT_GT(MeanBrightness(faded), MeanBrightness(normal) + 5)
      << "normal " << MeanBrightness(normal) << " faded " << MeanBrightness(faded);
  EXPECT_TRUE(WaitEnded(15000));
}

}  // namespace
}  // namespace wf
