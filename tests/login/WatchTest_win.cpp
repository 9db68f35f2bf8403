// The foreground watch: another window in front ends the dialog; a window with the
// dialog's own caption does not. Titles count as the user reads them, on a system of any
// code page (these tests also run in the locale prefixes, see CMakeLists.txt).
#include "DialogFixture.h"

namespace wf {
namespace {

using namespace qztest;

using WatchTest = DialogTest;

TEST_F(WatchTest, AnotherWindowInFrontEndsTheDialogAndActivationIsLeftAlone) {
  Open();
  UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEndedWithInFront(other.get()));
  EXPECT_TRUE(session_->HostEnabledAfter());
  EXPECT_FALSE(session_->HostActiveAfter());
  // Under emulation the foreground can read none for a moment while the dialog's window goes;
  // what counts is that the other window is the one in front then.
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == other.get(); }, 5000))
      << "in front: " << GetForegroundWindow();
}

TEST_F(WatchTest, AWindowTitledLikeTheDialogCountsAsTheDialog) {
  Open();
  UniqueWindow twin = CreatePlainWindow(zh::kLoginCaption, 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(twin.get()));
  EXPECT_TRUE(StillRunningAfter(1000));
  UniqueWindow other = CreatePlainWindow("another program", 720, 720, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEndedWithInFront(other.get()));
}

// 用户登录, another program's login window: a title of as many characters the system code
// page may lack as the dialog's own (read through code page 1252 both are "????", through
// 932 both "用?登?"), which only the comparison of what the user reads tells apart.
TEST_F(WatchTest, AnotherLoginWindowIsNotTakenForTheDialog) {
  Open();
  UniqueWindow other = CreatePlainWindow(std::wstring(L"\x7528\x6237\x767B\x5F55"), 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEndedWithInFront(other.get()));
  EXPECT_EQ(other.get(), GetForegroundWindow());
}

TEST_F(WatchTest, HostWithoutWindowStillGetsItsDialogAndEndsByTheWatch) {
  SessionOptions options;
  options.hostWindow = false;
  Open(options);
  UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEndedWithInFront(other.get()));
}

}  // namespace
}  // namespace wf
