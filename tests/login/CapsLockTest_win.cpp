// The Caps Lock warning: a balloon at the password box while it has the focus and Caps Lock
// is on, and at no other time; typing goes on under it, and no balloon outlives the dialog,
// however it ends.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CapsLockBalloon_win.h"
#include "DialogFixture.h"
#include "GbkTexts.h"

namespace wf {
namespace {

using namespace qztest;

// 大写锁定打开时，输入的密码可能不正确。, the balloon's text (its title, 大写锁定已打开, shows in
// docs/shot-caps-lock.png; Wine's control does not give it back).
constexpr wchar_t kCapsText[] =
    L"\x5927\x5199\x9501\x5B9A\x6253\x5F00\x65F6\xFF0C\x8F93\x5165\x7684\x5BC6\x7801\x53EF\x80FD\x4E0D\x6B63\x786E\x3002";

class CapsLockTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(SetCapsLock(false)) << "Caps Lock does not go off";
  }
  void TearDown() override {
    SetCapsLock(false);  // the machine's Caps Lock is every later test's
    DialogTest::TearDown();
  }

  // The dialog's balloon while it shows; null when none does.
  HWND Shown() const { return ShownTooltip(session_->ThreadId()); }
  ::testing::AssertionResult Showing() const {
    if (!WaitUntil([&] { return Shown() != nullptr; }, 5000))
      return ::testing::AssertionFailure() << "no balloon shows";
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult NotShowing(DWORD settleMs = 0) const {
    if (!WaitUntil([&] { return Shown() == nullptr; }, 5000))
      return ::testing::AssertionFailure() << "a balloon still shows";
    // A negative: the balloon must not come back a moment later either.
    if (settleMs && WaitUntil([&] { return Shown() != nullptr; }, settleMs))
      return ::testing::AssertionFailure() << "a balloon came back";
    return ::testing::AssertionSuccess();
  }
  // Into the password box with Tab from the user box.
  void TabToPassword() {
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(session_->ThreadId()) == password_; }));
  }
};

TEST_F(CapsLockTest, TheBalloonWarnsAtThePasswordBoxOnlyAndFollowsCapsLockAndTheFocus) {
  Open();
  // The user box warns of nothing.
  ASSERT_TRUE(SetCapsLock(true));
  EXPECT_TRUE(NotShowing(1000)) << "in the user box";

  // Taking the focus with Caps Lock on.
  TabToPassword();
  ASSERT_TRUE(Showing()) << "the password box took the focus with Caps Lock on";
  const HWND tip = Shown();
  // Its text, as a screen reader would read it from the tooltip.
  wchar_t text[128] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = password_;
  tool.uId = 1;
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(kCapsText), std::wstring(text));
  // It points at the password box: its top edge (the stem's tip) at the box's bottom,
  // across the box's first part, and the balloon below the box.
  RECT box{}, balloon{};
  GetWindowRect(password_, &box);
  GetWindowRect(tip, &balloon);
  EXPECT_LE(std::abs(balloon.top - box.bottom), 3) << "balloon top " << balloon.top << ", box bottom " << box.bottom;
  EXPECT_LT(balloon.left, box.left + (box.right - box.left) / 2);
  EXPECT_GT(balloon.right, box.left);
  EXPECT_EQ(GetAncestor(password_, GA_ROOT), GetWindow(tip, GW_OWNER)) << "owned by the dialog";
  // In front of the dialog, where the user sees it and clicks it, and it stays there.
  EXPECT_TRUE(WaitUntil([&] { return BalloonOnScreen(tip); }, 5000)) << "the balloon is not in front";
  EXPECT_FALSE(WaitUntil([&] { return !BalloonOnScreen(tip); }, 1000)) << "the balloon went behind";

  // Caps Lock off, on again: it goes and comes with it.
  ASSERT_TRUE(SetCapsLock(false));
  EXPECT_TRUE(NotShowing()) << "Caps Lock went off";
  ASSERT_TRUE(SetCapsLock(true));
  EXPECT_TRUE(Showing()) << "Caps Lock went on in the password box";

  // The focus leaves with Tab and with a click into the user box; it comes back.
  PressKey(VK_TAB);
  EXPECT_TRUE(NotShowing()) << "Tab left the box";
  PressChord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(Showing()) << "Shift+Tab came back";
  FocusBox(user_);
  EXPECT_TRUE(NotShowing()) << "a click into the user box";
  FocusBox(password_);
  EXPECT_TRUE(Showing()) << "a click into the password box";

  // A click on the balloon dismisses it, and the box keeps the focus and the keys.
  ASSERT_TRUE(WaitUntil([&] { return BalloonOnScreen(Shown()); }, 5000)) << "the balloon is not in front";
  RECT on{};
  GetWindowRect(Shown(), &on);
  ASSERT_TRUE(ClickAt(GetDesktopWindow(), (on.left + on.right) / 2, (on.top + on.bottom) / 2));
  EXPECT_TRUE(NotShowing(1000)) << "clicked";
  EXPECT_EQ(password_, FocusOfThread(session_->ThreadId()));
  EXPECT_EQ(dialog_, GetForegroundWindow());
  EXPECT_TRUE(TypeInto(password_, L"ab", "ab"));

  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

TEST_F(CapsLockTest, TypingGoesOnUnderTheBalloon) {
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  TabToPassword();
  ASSERT_TRUE(SetCapsLock(true));
  ASSERT_TRUE(Showing());
  // Letter keys typed as keys, so Caps Lock shapes them as it would for the user.
  for (WORD vk : {'E', 'F', 'G', 'H', 'I', 'J'}) PressKey(vk);
  EXPECT_TRUE(WaitUntil([&] { return EditTextA(password_) == "EFGHIJ"; }, 5000)) << EditTextA(password_);
  EXPECT_TRUE(Showing()) << "the balloon stays while the user types";
  // Enter still reaches the box: the login goes out as typed.
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  EXPECT_EQ(ExpectedRequest("userid=abcd&password=EFGHIJ"), service.Connections().at(0).bytes);
  EXPECT_TRUE(WaitEnded());
}

// Every way the dialog ends, with the balloon up: none is left behind, shown or hidden.
// (A WM_QUIT ends every later run in the process at once, so this program cannot take that
// way; it ends the run as the others do, and the boxes' windows go the same way then.)
TEST_F(CapsLockTest, NoBalloonOutlivesTheDialogHoweverItEnds) {
  enum Way { kEsc, kEnter, kExit, kCross, kOtherWindow, kClose };
  for (Way way : {kEsc, kEnter, kExit, kCross, kOtherWindow, kClose}) {
    SCOPED_TRACE("way " + std::to_string(way));
    FakeLoginService service;
    ASSERT_TRUE(service.Listening()) << service.Error();
    ASSERT_TRUE(SetCapsLock(false));
    // A host whose thread goes on after the call (in its apartment), so what the dialog
    // left on that thread can still be seen.
    SessionOptions options;
    options.apartment = HostApartment::kSingleThreaded;
    Open(options);
    ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
    TabToPassword();
    ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
    ASSERT_TRUE(SetCapsLock(true));
    ASSERT_TRUE(Showing());
    const DWORD thread = session_->ThreadId();
    UniqueWindow other;
    switch (way) {
      case kEsc: PressKey(VK_ESCAPE); break;
      case kEnter: PressKey(VK_RETURN); break;
      case kExit:
        // The balloon may lie over the button: a click there takes the balloon away first,
        // as on the system's own boxes, and the next one reaches the button.
        Click(control::kExitButton);
        if (!session_->WaitEnded(2000)) {
          EXPECT_TRUE(NotShowing());
          Click(control::kExitButton);
        }
        break;
      case kCross: Click(control::kCloseCross); break;
      case kOtherWindow:
        other = CreatePlainWindow("another program", 700, 700, 300, 200);
        ASSERT_TRUE(BringToFront(other.get()));
        break;
      case kClose: PostMessageW(dialog_, WM_CLOSE, 0, 0); break;
    }
    if (way == kOtherWindow) {
      ASSERT_TRUE(WaitEndedWithInFront(other.get()));
    } else {
      ASSERT_TRUE(WaitEnded());
    }
    // The session's thread is the host's: still there, holding only what it made itself.
    ASSERT_TRUE(IsWindow(session_->HostWindow()));
    EXPECT_TRUE(TooltipsOf(thread).empty()) << TooltipsOf(thread).size() << " tooltip window(s) left";
    ASSERT_TRUE(SetCapsLock(false));
    session_.reset();
  }
}

// The balloon at the dialog's scale: its text in the box's own font, whatever the screen's
// resolution (this group also runs at 144 dpi).
TEST_F(CapsLockTest, TheBalloonTakesTheDialogsScale) {
  Open();
  TabToPassword();
  ASSERT_TRUE(SetCapsLock(true));
  ASSERT_TRUE(Showing());
  auto height = [](HWND w) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf.lfHeight;
  };
  EXPECT_NE(0, height(password_));
  EXPECT_EQ(height(password_), height(Shown()));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

}  // namespace
}  // namespace wf
