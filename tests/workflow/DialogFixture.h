// A running login dialog for one test: the library under test, a session with a host
// window, the two boxes, the control positions of the window's design, and a watchdog.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeLoginService.h"
#include "UiTestHost.h"

namespace wf {

// Client-area points on the controls, from the window's design (left, top, width, height):
// boxes 63,53,188,21 and 63,85,188,21; btnland 79,138,86,28; btn_close 167,138,86,29;
// close cross 293,5,17,16; links 258,56,48,13 and 258,87,48,13.
struct ClientPoint {
  int x, y;
};
constexpr ClientPoint kUserNameBox{150, 63};
constexpr ClientPoint kPasswordBox{150, 95};
constexpr ClientPoint kLoginButton{122, 152};
constexpr ClientPoint kExitButton{210, 152};
constexpr ClientPoint kCloseCross{301, 13};
constexpr ClientPoint kRegisterLink{266, 62};
constexpr ClientPoint kPasswordLink{266, 93};
constexpr ClientPoint kBackground{20, 120};  // the panel, no control
constexpr RECT kLoginButtonRect{79, 138, 165, 166};
constexpr RECT kRegisterLinkRect{258, 56, 306, 69};
constexpr RECT kPasswordLinkRect{258, 87, 306, 100};

std::string ExpectedRequest(const std::string& body);

class DialogTest : public ::testing::Test {
 protected:
  static const qztest::LoginLibrary& Library();

  void SetUp() override;
  void TearDown() override;

  // Starts the dialog and waits until it is in front with the focus in the user-name box.
  void Open(qztest::SessionOptions options = {});
  // Clicks a control of the dialog.
  void Click(ClientPoint p) { EXPECT_TRUE(qztest::ClickAt(dialog_, p.x, p.y)); }
  // Puts the focus into a box with a click and waits for it.
  void FocusBox(HWND box, ClientPoint p);
  // Types text into the focused box and waits until the box holds `expected`.
  bool TypeInto(HWND box, const std::wstring& typed, const std::string& expected);
  // Waits until ActiveLogin has returned.
  bool WaitEnded(DWORD ms = 15000) { return session_->WaitEnded(ms); }
  // True when the dialog is still running after `ms` (checks a negative).
  bool StillRunningAfter(DWORD ms) { return !session_->WaitEnded(ms); }

  std::unique_ptr<qztest::Watchdog> dog_;
  std::unique_ptr<qztest::DialogSession> session_;
  HWND dialog_ = nullptr;
  HWND user_ = nullptr;
  HWND password_ = nullptr;
};

}  // namespace wf
