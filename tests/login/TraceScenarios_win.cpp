// The scenario program of the trace test: drives one row of TraceScenarios.h through the
// dialog (`--gtest_filter=Rows/TraceScenario.Drive/<name>`), typing the distinctive login in
// every row, while the trace test reads what the library writes to its debugger. Its own
// checks only make sure the row went the way it says.
#include "DialogFixture.h"
#include "TraceScenarios.h"

namespace wf {
namespace {

using namespace qztest;
using tracetest::Companion;
using tracetest::Ending;
using tracetest::Scenario;
using tracetest::Service;

// Each Scenario row runs as its own test. Deriving from DialogTest gives it Open, the user_ and
// password_ boxes, dialog_ and session_.
class TraceScenario : public DialogTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(TraceScenario, Drive) {
  const Scenario& row = GetParam();
  // Every row starts from the same state. The companion step and its recorded calls are reset
  // before the row's own setup, and only kBoth rows install a companion again.
  ASSERT_TRUE(RemoveCompanionBesideExe());
  ClearCompanionCalls();
  std::unique_ptr<CompanionInstall> companion;
  if (row.companion == Companion::kBoth) {
    companion = std::make_unique<CompanionInstall>(CompanionKind::kBoth);
    ASSERT_TRUE(companion->Ok());
  }
  std::unique_ptr<FakeLoginService> service;
  // Only kAnswers200 rows start the fake service. In kNone rows nothing listens, which is what the
  // ServiceRefused row's ConnectRefused line expects.
  if (row.service == Service::kAnswers200) {
    service = std::make_unique<FakeLoginService>();
    ASSERT_TRUE(service->Listening()) << service->Error();
  }

  // The same distinctive user name and password are typed in every row. The trace test can then
  // look for them in every line, whichever way the dialog ends.
  Open();
  ASSERT_TRUE(TypeInto(user_, tracetest::kTypedUserName, tracetest::kTypedUserNameA));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, tracetest::kTypedPassword, tracetest::kTypedPasswordA));

  // The window is declared before the switch because a case label may not jump past an initialized
  // local. This also keeps the window alive, and in front, through WaitEnded at 127.
  UniqueWindow other;
  switch (row.ending) {
    case Ending::kEnterInPassword: PressKey(VK_RETURN); break;
    case Ending::kEscInPassword: PressKey(VK_ESCAPE); break;
    case Ending::kLoginButton: Click(control::kLoginButton); break;
    case Ending::kExitButton: Click(control::kExitButton); break;
    case Ending::kCloseCross: Click(control::kCloseCross); break;
    case Ending::kPasswordLink: Click(control::kPasswordLink); break;
    // With no companion installed, the link brings up a message box owned by the dialog. It is
    // dismissed here, before the common wait for the end.
    case Ending::kRegisterLink: {
      Click(control::kRegisterLink);
      HWND box = WaitForOwnedMessageBox(dialog_);
      ASSERT_NE(nullptr, box) << "no message about the missing companion";
      ASSERT_TRUE(DismissMessageBox(box));
      break;
    }
    case Ending::kForegroundWatch:
      other = CreatePlainWindow("another program", 700, 700, 300, 200);
      ASSERT_TRUE(BringToFront(other.get()));
      ASSERT_TRUE(WaitEndedWithInFront(other.get()));
      break;
    case Ending::kQuit: ASSERT_TRUE(PostThreadMessageW(session_->ThreadId(), WM_QUIT, 0, 0)); break;
    case Ending::kCloseFromOutside:
      ASSERT_TRUE(CloseDialogUntil(session_->ThreadId(), [&] { return session_->Ended(); }));
      break;
  }
  // Every ending comes here. The checks after it only confirm the row took its route: one
  // connection to the fake service, and for kBoth exactly the one recorded retrieve-password call.
  ASSERT_TRUE(WaitEnded());
  if (service) {
    EXPECT_EQ(1u, service->ConnectionCount());
  }
  if (companion) {
    EXPECT_EQ(std::vector<std::string>{"User_RetrievePassword dialog=1"}, CompanionCalls());
  }
  // Fixture members outlive the test body's locals. Resetting the session here ends it while
  // service and companion still exist.
  session_.reset();
}

// Tests are named by row.name. The trace test's filter, Rows/TraceScenario.Drive/<name>, then
// picks exactly one row.
INSTANTIATE_TEST_SUITE_P(Rows, TraceScenario, ::testing::ValuesIn(tracetest::Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wf
