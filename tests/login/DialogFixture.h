// A running login dialog for one test: the library under test, a session with a host
// window, the two boxes (found in the window tree), the other controls (found by the names
// the dialog gives screen readers), and a watchdog.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Accessibility.h"
#include "FakeCompanion.h"
#include "FakeLoginService.h"
#include "UiTestHost.h"

namespace wf {

// A point of the window over no control: the panel left of the buttons.
constexpr POINT kBackground{20, 120};

// The dialog's child ids for screen readers, in reading order: the title row, then each
// box's row, then the buttons.
constexpr LONG kTitle = 1, kCross = 2, kUserLabel = 3, kUserBoxId = 4, kRegister = 5, kPasswordLabel = 6,
               kPasswordBoxId = 7, kForgot = 8, kLogin = 9, kExit = 10, kChildCount = 10;

std::string ExpectedRequest(const std::string& body);

class DialogTest : public ::testing::Test {
 protected:
  static const qztest::LoginLibrary& Library();

  void SetUp() override;
  void TearDown() override;

  // Starts the dialog and waits until it is in front with the focus in the user-name box.
  void Open(qztest::SessionOptions options = {});
  // The client rectangle of a control by its name (qztest::control); empty when the
  // dialog lists none by that name.
  RECT Place(const wchar_t* control) const { return qztest::ControlRect(dialog_, control); }
  // Moves the pointer to the middle of a control found by its name.
  void PointAt(const wchar_t* control);
  // Moves the pointer over no control.
  void PointAtBackground() { ASSERT_TRUE(qztest::MoveMouseTo(dialog_, kBackground.x, kBackground.y)); }
  // Clicks the middle of a control found by its name.
  void Click(const wchar_t* control);
  // Puts the focus into a box with a click at its middle and waits for it.
  void FocusBox(HWND box);
  // Types text into the focused box and waits until the box holds `expected`.
  bool TypeInto(HWND box, const std::wstring& typed, const std::string& expected);
  // Waits until ActiveLogin has returned.
  bool WaitEnded(DWORD ms = 15000) { return session_->WaitEnded(ms); }
  // Waits until ActiveLogin has returned while `front` is the window the user brought to
  // the front. Without a window manager, a late focus event of an earlier test's window can
  // hand the foreground to the desktop (which counts as no foreground window); the user would
  // click the window again, and so does this wait.
  bool WaitEndedWithInFront(HWND front, DWORD ms = 5000) {
    return qztest::WaitUntil(
        [&] {
          if (session_->Ended()) return true;
          if (GetForegroundWindow() == GetDesktopWindow()) SetForegroundWindow(front);
          return false;
        },
        ms);
  }
  // True when the dialog is still running after `ms` (checks a negative).
  bool StillRunningAfter(DWORD ms) { return !session_->WaitEnded(ms); }

  std::unique_ptr<qztest::Watchdog> dog_;
  std::unique_ptr<qztest::DialogSession> session_;
  HWND dialog_ = nullptr;
  HWND user_ = nullptr;
  HWND password_ = nullptr;
};

// The dialog as a screen reader has it: the test thread in a single-threaded apartment, the
// dialog's client object at hand.
class ReaderDialogTest : public DialogTest {
 protected:
  void SetUp() override;
  // Opens the dialog and gets its client object.
  void OpenAndRead();
  IAccessible* D() const { return dialog_object_.get(); }

  // For a test that ends the dialog through a control: opens it with the companion in place
  // and the fake service listening, and types the login "abcd" / "efghij", going to the
  // password box with Tab (`byKeyboard`) or with a click.
  void OpenWithTypedLogin(bool byKeyboard);
  // Once the dialog has ended that way, what the control's click must have left: the login
  // posted (`posts`) or nothing sent, the companion's one call (`companionCall`, e.g.
  // "User_Register dialog=1") or none, the host's windows enabled and, unless the companion
  // took it, the activation back with the host.
  void ExpectClickEnding(bool posts, const char* companionCall);

  qztest::ComApartment com_;
  qztest::ComRef<IAccessible> dialog_object_;
  std::unique_ptr<qztest::CompanionInstall> companion_;
  std::unique_ptr<qztest::FakeLoginService> service_;
};

}  // namespace wf
