// The exact request that Enter and the login button send, and every way the dialog ends.
#include <ostream>

#include "DialogFixture.h"
#include "FakeLoginService.h"

namespace wf {
namespace {

using namespace qztest;

// One submission: the text typed into each box, the bytes the box is then expected to hold,
// whether Enter or the login button sends it, and the form body the service must receive, which
// ExpectedRequest turns into the full request compared byte for byte.
struct SubmitRow {
  const char* what;
  const wchar_t* user;
  const char* userBytes;
  const wchar_t* password;
  const char* passwordBytes;
  bool byEnter;
  const char* body;
};

// The rows alternate between Enter and the button, use every user-name character class, and
// include a 20-character name with a 16-character password.
const SubmitRow kSubmitRows[] = {
    {"four and six letters", L"abcd", "abcd", L"efghij", "efghij", true,
     "userid=abcd&password=efghij"},
    {"button, full user-name set", L"Bob_9.x@Y", "Bob_9.x@Y", L"secret", "secret", false,
     "userid=Bob_9.x@Y&password=secret"},
    // Chinese characters go out as their GBK bytes, escaped; & and + escaped, = kept.
    {"Enter, escapes", L"alice", "alice", L"p&s+=#%\x4E2D\x6587", "p&s+=#%\xD6\xD0\xCE\xC4", true,
     "userid=alice&password=p%26s%2B=%23%25%D6%D0%CE%C4"},
    {"button, 16 characters", L"u1234567890123456789", "u1234567890123456789",
     L"0123456789abcdef", "0123456789abcdef", false,
     "userid=u1234567890123456789&password=0123456789abcdef"},
};

// Lets gtest print a row by its description instead of dumping the struct's bytes in failure
// messages.
void PrintTo(const SubmitRow& row, std::ostream* os) { *os << row.what; }

class SubmitTest : public DialogTest, public ::testing::WithParamInterface<SubmitRow> {};

// The dialog is expected to end only after the service has seen the request. Exactly one
// connection must arrive, its bytes must equal the whole expected request, and the host window
// must be enabled and active again.
TEST_P(SubmitTest, SendsTheExactRequestAndEnds) {
  const SubmitRow& row = GetParam();
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, row.user, row.userBytes)) << EditTextA(user_);
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, row.password, row.passwordBytes)) << EditTextA(password_);
  if (row.byEnter)
    PressKey(VK_RETURN);
  else
    Click(control::kLoginButton);
  ASSERT_TRUE(service.WaitForRequests(1));
  ASSERT_TRUE(WaitEnded());
  auto got = service.Connections();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(ExpectedRequest(row.body), got[0].bytes);
  EXPECT_TRUE(session_->HostEnabledAfter());
  EXPECT_TRUE(session_->HostActiveAfter());
}

// The names are Row0 to Row3, because the descriptions hold spaces and punctuation that test names
// may not contain.
INSTANTIATE_TEST_SUITE_P(Rows, SubmitTest, ::testing::ValuesIn(kSubmitRows),
                         [](const ::testing::TestParamInfo<SubmitRow>& info) {
                           return "Row" + std::to_string(info.index);
                         });

using EndTest = DialogTest;

// Each way gets a fresh service and dialog, with both boxes validly filled, so ending with no
// connection shows that closing never submits. session_ is reset at the end so the next round's
// Open starts a new session.
TEST_F(EndTest, EveryCloseWayEndsWithoutSendingAndGivesTheHostBack) {
  enum Way { kEscInUser, kEscInPassword, kCross, kExit };
  for (Way way : {kEscInUser, kEscInPassword, kCross, kExit}) {
    SCOPED_TRACE("way " + std::to_string(way));
    FakeLoginService service;
    ASSERT_TRUE(service.Listening()) << service.Error();
    Open();
    ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
    FocusBox(password_);
    ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
    // Focus goes back to the name box only for this way, so Escape is tried from both boxes.
    if (way == kEscInUser) FocusBox(user_);
    ASSERT_FALSE(IsWindowEnabled(session_->HostWindow())) << "host not disabled during the dialog";
    switch (way) {
      case kEscInUser:
      case kEscInPassword: PressKey(VK_ESCAPE); break;
      case kCross: Click(control::kCloseCross); break;
      case kExit: Click(control::kExitButton); break;
    }
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(0u, service.ConnectionCount());
    EXPECT_TRUE(session_->HostEnabledAfter());
    EXPECT_TRUE(session_->HostActiveAfter());
    session_.reset();
  }
}

TEST_F(EndTest, EnterInTheUserNameBoxMovesToThePassword) {
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  PressKey(VK_RETURN);
  // Enter in the name box only moves focus; the later Enter in the password box is what sends.
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(session_->ThreadId()) == password_; }));
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
  EXPECT_EQ("abcd", EditTextA(user_));  // the Enter left no trace in the name
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  EXPECT_TRUE(WaitEnded());
  EXPECT_EQ(ExpectedRequest("userid=abcd&password=efghij"), service.Connections().at(0).bytes);
}

// While the silent service holds the post, another window takes the foreground. The dialog must
// still be running 1.5 s later, then end within 20 s, having made only one connection.
TEST_F(EndTest, SilentServiceHoldsTheDialogAndTheWatchCannotEndItMeanwhile) {
  FakeLoginService service(ServiceScript::kSilent);
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  // The post blocks the dialog's thread for seconds: no tick can run until it gives up.
  UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(StillRunningAfter(1500));
  EXPECT_TRUE(WaitEnded(20000));
  EXPECT_EQ(1u, service.ConnectionCount()) << "a failed post is not retried";
}

TEST_F(EndTest, UnreachableServiceStillEndsTheDialogWithoutAMessage) {
  Open();  // nothing listens on 18611
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitEnded());
  // No message box owned by the dialog may be left up after the service could not be reached.
  EXPECT_EQ(nullptr, FindOwnedMessageBox(dialog_));
}

}  // namespace
}  // namespace wf
