/*
 * Shared fixture steps for the login dialog tests. SetUp starts a per-test watchdog and checks
 * that the login library's ActiveLogin is available. Open then starts a DialogSession, finds its
 * two edit boxes and waits for the focus. The pointer, click and typing helpers act on the
 * controls Open stored. TearDown closes a dialog still running and checks that the host thread's
 * DPI awareness came back unchanged. ReaderDialogTest adds a COM check and the dialog's accessible
 * object, and OpenWithTypedLogin with ExpectClickEnding frame a full typed login and its outcome.
 */
#include "DialogFixture.h"

#include <vector>

#include "DpiAwareness.h"
#include "LoginRequest.h"

namespace wf {

using namespace qztest;

// The exact bytes the fake service should record for a request carrying `body`, on its fixed port.
std::string ExpectedRequest(const std::string& body) {
  return ExpectedLoginRequest(FakeLoginService::kPort, body);
}

const LoginLibrary& DialogTest::Library() {
  // One library for the whole program, built on first use.
  static LoginLibrary library;
  return library;
}

void DialogTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The watchdog is named "Suite.Test" so a hang reports which test it was in.
  dog_ = std::make_unique<Watchdog>(90000, std::string(info->test_suite_name()) + "." + info->name());
  ASSERT_TRUE(Library().ActiveLogin()) << Library().Error();
}

void DialogTest::TearDown() {
  // Only a test that called Open has a session to close and check.
  if (session_) {
    // The host finds its thread's DPI awareness as it left it (QZ_TEST_HOST=unaware: an
    // undeclared program's thread, unaware before and after).
    if (!CloseDialogUntil(session_->ThreadId(), [&] { return session_->Ended(); }))
      GiveUp(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
             "the login dialog to end on a close request (ActiveLogin did not return)");
    EXPECT_EQ(session_->AwarenessAfter(), session_->AwarenessBefore()) << "the host thread's DPI awareness changed";
    if (UnawareHostRequested()) {
      EXPECT_EQ(session_->AwarenessBefore(), kDpiUnaware);
    }
  }
  // The session goes first, while the watchdog still runs.
  session_.reset();
  dog_.reset();
}

void DialogTest::Open(SessionOptions options) {
  session_ = std::make_unique<DialogSession>(Library(), std::move(options));
  dialog_ = session_->WaitForDialog();
  ASSERT_NE(nullptr, dialog_) << "no login window appeared";
  // Index 0 is taken as the user-name box and index 1 as the password box.
  user_ = EditBox(dialog_, 0);
  password_ = EditBox(dialog_, 1);
  ASSERT_NE(nullptr, user_);
  ASSERT_NE(nullptr, password_);
  ASSERT_TRUE(WaitUntil([&] {
    return GetForegroundWindow() == dialog_ && FocusOfThread(session_->ThreadId()) == user_;
  })) << "the dialog did not come to the front with the focus in the user-name box";
}

void DialogTest::PointAt(const wchar_t* control) {
  // Place gives an empty rectangle for an unknown name, and the pointer goes to the rectangle's
  // centre in dialog client coordinates.
  const RECT r = Place(control);
  ASSERT_FALSE(IsRectEmpty(&r)) << "the dialog lists no control by that name";
  const POINT middle = Centre(r);
  ASSERT_TRUE(MoveMouseTo(dialog_, middle.x, middle.y));
}

void DialogTest::Click(const wchar_t* control) {
  const RECT r = Place(control);
  ASSERT_FALSE(IsRectEmpty(&r)) << "the dialog lists no control by that name";
  const POINT middle = Centre(r);
  EXPECT_TRUE(ClickAt(dialog_, middle.x, middle.y));
}

void DialogTest::FocusBox(HWND box) {
  RECT inside{};
  GetClientRect(box, &inside);
  // Clicks the middle of the box's client area, e.g. (60,10) in a 120x20 box, then waits for the
  // dialog thread's focus to reach it.
  EXPECT_TRUE(ClickAt(box, inside.right / 2, inside.bottom / 2));
  ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(session_->ThreadId()) == box; }));
}

bool DialogTest::TypeInto(HWND box, const std::wstring& typed, const std::string& expected) {
  TypeText(typed);
  // The box's text is compared as 8-bit text, for up to 5 s.
  return WaitUntil([&] { return EditTextA(box) == expected; }, 5000);
}

void ReaderDialogTest::SetUp() {
  DialogTest::SetUp();
  ASSERT_TRUE(com_.Ok());
}

void ReaderDialogTest::OpenAndRead() {
  Open();
  HRESULT hr = E_FAIL;
  dialog_object_ = FromWindow(dialog_, OBJID_CLIENT, &hr);
  ASSERT_TRUE(dialog_object_) << "no object for the dialog: " << std::hex << hr;
}

void ReaderDialogTest::OpenWithTypedLogin(bool byKeyboard) {
  // The old companion beside the exe is removed and its recorded calls cleared, so only this
  // test's install (exporting both entries) and its calls count.
  ASSERT_TRUE(RemoveCompanionBesideExe());
  ClearCompanionCalls();
  companion_ = std::make_unique<CompanionInstall>(CompanionKind::kBoth);
  ASSERT_TRUE(companion_->Ok());
  service_ = std::make_unique<FakeLoginService>();
  ASSERT_TRUE(service_->Listening()) << service_->Error();
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  // byKeyboard picks Tab over a mouse click to reach the password box.
  if (byKeyboard) {
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(session_->ThreadId()) == password_; }));
  } else {
    FocusBox(password_);
  }
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
}

// posts: exactly one request carrying the typed login. The companion must have seen exactly
// companionCall, or nothing when it is null.
void ReaderDialogTest::ExpectClickEnding(bool posts, const char* companionCall) {
  if (posts) {
    ASSERT_TRUE(service_->WaitForRequests(1));
    EXPECT_EQ(ExpectedRequest("userid=abcd&password=efghij"), service_->Connections().at(0).bytes);
  }
  EXPECT_EQ(posts ? 1u : 0u, service_->ConnectionCount());
  std::vector<std::string> want;
  if (companionCall) want.push_back(companionCall);
  EXPECT_EQ(want, CompanionCalls());
  EXPECT_TRUE(session_->HostEnabledAfter());
  // Host activity is checked only when no companion call was expected.
  if (!companionCall) {
    EXPECT_TRUE(session_->HostActiveAfter());
  }
  session_.reset();
}

}  // namespace wf
