// The foreground watch: another window in front ends the dialog; a window with the
// dialog's own caption does not.
#include "DialogFixture.h"

namespace wf {
namespace {

using namespace qztest;

using WatchTest = DialogTest;

// The session must end within 5 seconds once an unrelated window takes the foreground. The host is
// left enabled but not activated, so the other window stays in front.
TEST_F(WatchTest, AnotherWindowInFrontEndsTheDialogAndActivationIsLeftAlone) {
  Open();
  UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEnded(5000));
  EXPECT_TRUE(session_->HostEnabledAfter());
  EXPECT_FALSE(session_->HostActiveAfter());
  EXPECT_EQ(other.get(), GetForegroundWindow());
}

// A window carrying the dialog's caption must not end the session for a whole second. Only the
// differently titled window brought up afterwards does.
TEST_F(WatchTest, AWindowTitledLikeTheDialogCountsAsTheDialog) {
  Open();
  UniqueWindow twin = CreatePlainWindow(gbk::kLoginCaption, 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(twin.get()));
  EXPECT_TRUE(StillRunningAfter(1000));
  UniqueWindow other = CreatePlainWindow("another program", 720, 720, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEnded(5000));
}

// With hostWindow false the session runs without a host window, yet the dialog still opens and the
// foreground watch still ends it.
TEST_F(WatchTest, HostWithoutWindowStillGetsItsDialogAndEndsByTheWatch) {
  SessionOptions options;
  options.hostWindow = false;
  Open(options);
  UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
  ASSERT_TRUE(BringToFront(other.get()));
  EXPECT_TRUE(WaitEnded(5000));
}

}  // namespace
}  // namespace wf
