// Failures inside the export stay there: a library whose window cannot be built returns
// from every call, leaves the host's windows as they were and no window of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "UiTestHost.h"

using namespace qztest;

namespace {

struct ThreadWindows {
  int count = 0;
};
BOOL CALLBACK CountProc(HWND, LPARAM lp) {
  ++reinterpret_cast<ThreadWindows*>(lp)->count;
  return TRUE;
}
int WindowsOfThisThread() {
  ThreadWindows w;
  EnumThreadWindows(GetCurrentThreadId(), CountProc, reinterpret_cast<LPARAM>(&w));
  return w.count;
}

TEST(LoginFailure, MissingDesignIsContainedInTheExport) {
  LoginLibrary dll(QZ_LOGIN_NODESIGN_DLL);
  ASSERT_TRUE(dll) << dll.Error();
  const LoginLibrary::ActiveLoginFn entry = dll.ActiveLogin();
  ASSERT_NE(entry, nullptr);

  const UniqueWindow host = CreateFilledPopup(RECT{10, 10, 210, 110}, RGB(200, 200, 255));
  SetForegroundWindow(host.get());
  SetActiveWindow(host.get());
  const int before = WindowsOfThisThread();
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    entry();  // a throw or a crash here ends the test program
    EXPECT_TRUE(IsWindowEnabled(host.get()));
    EXPECT_EQ(GetActiveWindow(), host.get());
    EXPECT_EQ(WindowsOfThisThread(), before) << "the failed call left a window behind";
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Watchdog dog(120000, "login failure test");
  return RUN_ALL_TESTS();
}
