// A quit request posted to the host's thread while the dialog is up. It has a process of
// its own: once the library has taken a quit request, every later dialog in the process
// ends at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "UiTestHost.h"

using namespace qztest;

namespace {

TEST(LoginQuit, EndsTheCallReachesTheHostAndEndsLaterDialogs) {
  static LoginLibrary dll;
  ASSERT_TRUE(dll) << dll.Error();
  const LoginLibrary::ActiveLoginFn entry = dll.ActiveLogin();
  ASSERT_NE(entry, nullptr);
  const DWORD caller = GetCurrentThreadId();

  bool ended = false;
  RunDialogOnThisThread(entry, [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    PostThreadMessageA(caller, WM_QUIT, 42, 0);
    ended = WaitFor([&] { return !IsWindowVisible(dlg); });
  });
  EXPECT_TRUE(ended) << "the quit request did not end the dialog";

  // The host's own loop still sees the quit, with its exit code.
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "quit lost to the host";
  EXPECT_EQ(msg.wParam, 42u);

  // A later call ends by itself, with no help from outside; a helper closes it only if it
  // is still up after a generous deadline, and that counts as a failure.
  std::atomic<bool> returned{false};
  bool neededHelp = false;
  std::thread helper([&] {
    if (WaitFor([&] { return returned.load(); })) return;
    neededHelp = true;
    if (!CloseDialogUntil(caller, [&] { return returned.load(); }))
      GiveUp("login quit test", "a later dialog to end on a close request");
  });
  entry();
  returned = true;
  helper.join();
  EXPECT_FALSE(neededHelp) << "a later dialog stayed up";
  // Whatever the library re-posts for that call is the host's; drain it.
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Watchdog dog(120000, "login quit test");
  return RUN_ALL_TESTS();
}
