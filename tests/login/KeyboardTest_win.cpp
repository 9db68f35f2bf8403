// The dialog from the keyboard alone: Tab and Shift+Tab over every control a user can click,
// Enter and Space on the buttons and links with the endings of a click, Esc wherever the
// focus is, the focus cue only once the keyboard is in use, and screen readers told where
// the focus went.
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "DialogFixture.h"

namespace wf {
namespace {

using namespace qztest;

// The stops in tab order, from the user box round to it again.
constexpr LONG kTabOrder[] = {kUserBoxId, kPasswordBoxId, kLogin, kExit, kRegister, kForgot, kCross};
constexpr size_t kStops = std::size(kTabOrder);

size_t StopIndex(LONG id) {
  for (size_t i = 0; i < kStops; ++i)
    if (kTabOrder[i] == id) return i;
  return kStops;
}

// The focus events a screen reader would get from the dialog's thread, while in scope.
class FocusEvents {
 public:
  explicit FocusEvents(DWORD thread) {
    Seen().clear();
    hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &Record, GetCurrentProcessId(), thread,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~FocusEvents() {
    if (hook_) UnhookWinEvent(hook_);
  }
  FocusEvents(const FocusEvents&) = delete;
  FocusEvents& operator=(const FocusEvents&) = delete;
  bool Ok() const { return hook_ != nullptr; }

  // Waits for the event of (window, OBJID_CLIENT, child) since the last Clear.
  bool Saw(HWND window, LONG child) const {
    return WaitUntil([&] {
      for (const Event& e : Seen())
        if (e.window == window && e.object == OBJID_CLIENT && e.child == child) return true;
      return false;
    });
  }
  void Clear() { Seen().clear(); }

 private:
  struct Event {
    HWND window;
    LONG object, child;
  };
  static std::vector<Event>& Seen() {
    static std::vector<Event> seen;
    return seen;
  }
  static void CALLBACK Record(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    Seen().push_back({window, object, child});
  }
  HWINEVENTHOOK hook_ = nullptr;
};

class KeyboardTest : public ReaderDialogTest {
 protected:
  HWND BoxOf(LONG id) const { return id == kUserBoxId ? user_ : id == kPasswordBoxId ? password_ : nullptr; }

  // Stop `id` has the focus, and no other, as the window system and a screen reader see it.
  ::testing::AssertionResult FocusIsOn(LONG id) const {
    const HWND window = BoxOf(id) ? BoxOf(id) : dialog_;
    if (!WaitUntil([&] {
          return FocusOfThread(session_->ThreadId()) == window && (State(D(), id) & STATE_SYSTEM_FOCUSED) != 0;
        }))
      return ::testing::AssertionFailure() << "child " << id << " does not have the focus";
    for (LONG other : kTabOrder)
      if (other != id && (State(D(), other) & STATE_SYSTEM_FOCUSED))
        return ::testing::AssertionFailure() << "child " << other << " reads focused besides " << id;
    if (!BoxOf(id)) {
      Var focus;
      if (D()->get_accFocus(&focus.v) != S_OK || focus.v.vt != VT_I4 || focus.v.lVal != id)
        return ::testing::AssertionFailure() << "the dialog names another focus than child " << id;
    }
    return ::testing::AssertionSuccess();
  }

  // From the user box, Tab until stop `id` has the focus.
  void TabTo(LONG id) {
    for (size_t i = 0; i < StopIndex(id); ++i) PressKey(VK_TAB);
    ASSERT_TRUE(FocusIsOn(id));
  }
};

TEST_F(KeyboardTest, TabVisitsEveryControlInOrderAndShiftTabGoesBack) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  FocusEvents events(session_->ThreadId());
  ASSERT_TRUE(events.Ok());
  for (LONG id : kTabOrder) EXPECT_NE(0, State(D(), id) & STATE_SYSTEM_FOCUSABLE) << "child " << id;

  auto visit = [&](LONG id, const char* how) {
    EXPECT_TRUE(FocusIsOn(id)) << how;
    // The system tells of a box's window; the dialog of its windowless controls.
    if (BoxOf(id)) {
      EXPECT_TRUE(events.Saw(BoxOf(id), CHILDID_SELF)) << how << ": no focus event for child " << id;
    } else {
      EXPECT_TRUE(events.Saw(dialog_, id)) << how << ": no focus event for child " << id;
    }
    events.Clear();
  };
  for (size_t i = 1; i <= kStops; ++i) {
    PressKey(VK_TAB);
    visit(kTabOrder[i % kStops], "Tab");
  }
  for (size_t i = 1; i <= kStops; ++i) {
    PressChord({VK_SHIFT, VK_TAB});
    visit(kTabOrder[kStops - i], "Shift+Tab");
  }
  EXPECT_FALSE(session_->Ended());
}

// A screen reader can put the focus on a button too (no keyboard: no cue, see below).
TEST_F(KeyboardTest, AReaderCanFocusAButtonAndTheNextTabGoesOnFromThere) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  ASSERT_EQ(S_OK, D()->accSelect(SELFLAG_TAKEFOCUS, Child(kExit)));
  ASSERT_TRUE(FocusIsOn(kExit));
  PressKey(VK_TAB);
  EXPECT_TRUE(FocusIsOn(kRegister));
}

// ---- the keys on a focused button or link --------------------------------------------------

struct KeyRow {
  const char* what;
  LONG stop;
  WORD key;
  const char* companionCall;  // the entry the companion must see, or null
  bool posts;                 // the login request goes out
};

const KeyRow kKeyRows[] = {
    {"Enter on the login button", kLogin, VK_RETURN, nullptr, true},
    {"Space on the login button", kLogin, VK_SPACE, nullptr, true},
    {"Enter on the exit button", kExit, VK_RETURN, nullptr, false},
    {"Space on the exit button", kExit, VK_SPACE, nullptr, false},
    {"Enter on the registration link", kRegister, VK_RETURN, "User_Register dialog=1", false},
    {"Space on the registration link", kRegister, VK_SPACE, "User_Register dialog=1", false},
    {"Enter on the password link", kForgot, VK_RETURN, "User_RetrievePassword dialog=1", false},
    {"Space on the password link", kForgot, VK_SPACE, "User_RetrievePassword dialog=1", false},
    {"Enter on the close cross", kCross, VK_RETURN, nullptr, false},
    {"Space on the close cross", kCross, VK_SPACE, nullptr, false},
    {"Esc on the login button", kLogin, VK_ESCAPE, nullptr, false},
    {"Esc on the registration link", kRegister, VK_ESCAPE, nullptr, false},
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.what; }

class KeyTest : public KeyboardTest, public ::testing::WithParamInterface<KeyRow> {};

// The whole way with the keyboard alone: type the name, Tab, type the password, Tab to the
// control, press the key. The endings are those of a click.
TEST_P(KeyTest, KeyOnAFocusedControlDoesWhatAClickDoes) {
  const KeyRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenWithTypedLogin(true));
  ASSERT_TRUE(FocusIsOn(kPasswordBoxId));
  for (size_t i = StopIndex(kPasswordBoxId); i < StopIndex(row.stop); ++i) PressKey(VK_TAB);
  ASSERT_TRUE(FocusIsOn(row.stop));

  PressKey(row.key);
  ASSERT_TRUE(WaitEnded());
  ExpectClickEnding(row.posts, row.companionCall);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyTest, ::testing::ValuesIn(kKeyRows),
                         [](const ::testing::TestParamInfo<KeyRow>& info) {
                           return "Row" + std::to_string(info.index);
                         });

// A failed check leaves the focus where the keyboard left it: on the login button, after
// the message box is dismissed with the keyboard too.
TEST_F(KeyboardTest, TheFocusComesBackToTheLoginButtonAfterItsMessage) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  ASSERT_NO_FATAL_FAILURE(TabTo(kLogin));
  PressKey(VK_RETURN);  // empty boxes: the user-name message
  HWND box = WaitForOwnedMessageBox(dialog_);
  ASSERT_NE(nullptr, box);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(FocusIsOn(kLogin));
  EXPECT_FALSE(session_->Ended());
}

// ---- the focus cue -------------------------------------------------------------------------

// The band of the buttons, where no caret blinks: the login button's cue lies inside it.
constexpr RECT kButtonBand{70, 130, 260, 175};
// The login button in the dialog's client area: the dotted rectangle around its caption
// lies inside.
constexpr RECT kLoginFace{79, 138, 165, 166};

// The user's choice to see the keyboard cues always (SPI_SETKEYBOARDCUES), for this process
// and a scope: the dialog follows it from its start.
class KeyboardCuesAlways {
 public:
  explicit KeyboardCuesAlways(bool always) {
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &before_, 0);
    SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(always)), 0);
  }
  ~KeyboardCuesAlways() {
    SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(before_)), 0);
  }
  KeyboardCuesAlways(const KeyboardCuesAlways&) = delete;
  KeyboardCuesAlways& operator=(const KeyboardCuesAlways&) = delete;

 private:
  BOOL before_ = FALSE;
};

// Pixels that differ between two shots of the button band, within `area` (client
// coordinates; all of the band by default).
int DifferentPixels(const ScreenShot& a, const ScreenShot& b, const RECT& area = kButtonBand) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const int bx = x - kButtonBand.left, by = y - kButtonBand.top;
      n += a.At(bx, by) != b.At(bx, by) ? 1 : 0;
    }
  return n;
}

TEST_F(KeyboardTest, TheFocusCueShowsOnlyOnceTheKeyboardIsUsed) {
  const KeyboardCuesAlways setting(false);  // the system's default
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  PointAtBackground();
  ASSERT_TRUE(WaitUntil([&] { return (State(D(), kLogin) & STATE_SYSTEM_HOTTRACKED) == 0; }));
  const ScreenShot plain = TakeClientShot(dialog_, kButtonBand);
  auto shownNow = [&] { return TakeClientShot(dialog_, kButtonBand); };
  auto staysPlain = [&](const char* when) {
    EXPECT_FALSE(WaitUntil([&] { return DifferentPixels(plain, shownNow()) != 0; }, 700)) << when;
  };

  // The mouse alone, and a reader's focus, show no cue.
  FocusBox(password_);
  FocusBox(user_);
  PointAtBackground();
  staysPlain("after mouse use");
  ASSERT_EQ(S_OK, D()->accSelect(SELFLAG_TAKEFOCUS, Child(kLogin)));
  ASSERT_TRUE(FocusIsOn(kLogin));
  staysPlain("with the focus put on the login button by a reader");

  // Tab away and back: the keyboard is in use, the dotted rectangle shows on the face.
  PressKey(VK_TAB);
  ASSERT_TRUE(FocusIsOn(kExit));
  PressChord({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(FocusIsOn(kLogin));
  ASSERT_TRUE(WaitUntil([&] {
    // A dotted rectangle around the caption: dozens of pixels, all on the login button.
    const ScreenShot now = shownNow();
    const int onButton = DifferentPixels(plain, now, kLoginFace);
    return onButton >= 40 && DifferentPixels(plain, now) == onButton;
  })) << "no focus cue on the login button after Tab";

  // The focus back in a box, by the keyboard or by the mouse: the buttons look as before.
  PressChord({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(FocusIsOn(kPasswordBoxId));
  EXPECT_TRUE(WaitUntil([&] { return DifferentPixels(plain, shownNow()) == 0; })) << "the cue stayed";
  PressKey(VK_TAB);
  ASSERT_TRUE(FocusIsOn(kLogin));
  EXPECT_TRUE(WaitUntil([&] { return DifferentPixels(plain, shownNow()) != 0; }));
  FocusBox(user_);
  EXPECT_TRUE(WaitUntil([&] { return DifferentPixels(plain, shownNow()) == 0; })) << "the cue stayed after a click";
}

// With the cues always on (the user's choice, and Wine's default), a button focused by a
// reader shows its cue at once.
TEST_F(KeyboardTest, TheFocusCueShowsAtOnceWhenTheUserWantsTheCuesAlways) {
  const KeyboardCuesAlways setting(true);
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  PointAtBackground();
  ASSERT_TRUE(WaitUntil([&] { return (State(D(), kLogin) & STATE_SYSTEM_HOTTRACKED) == 0; }));
  const ScreenShot plain = TakeClientShot(dialog_, kButtonBand);
  ASSERT_EQ(S_OK, D()->accSelect(SELFLAG_TAKEFOCUS, Child(kLogin)));
  ASSERT_TRUE(FocusIsOn(kLogin));
  EXPECT_TRUE(WaitUntil([&] { return DifferentPixels(plain, TakeClientShot(dialog_, kButtonBand)) != 0; }));
}

}  // namespace
}  // namespace wf
