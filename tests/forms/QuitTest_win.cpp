// The thread's quit request inside a modal run: the run ends with 2, the quit is posted
// again for the host's own loop, and every later run ends after its first message.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FormsTestSupport_win.h"

using namespace forms;
using formstest::TTestForm;
using qztest::WaitFor;

namespace {

TEST(QuitRequest, EndsTheRunIsPostedAgainAndEndsEveryLaterRun) {
  qztest::Watchdog dog(30000, "quit");
  HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  DWORD self = GetCurrentThreadId();
  EXPECT_FALSE(application::Terminated());
  {
    std::atomic<HWND> shown{nullptr};
    TTestForm form(formstest::StandardDesign("  OnShow = formShow\n"), [&](TTestForm& f) {
      f.RegisterHandler("formShow", TNotifyEvent([&](TObject*) { shown = f.Handle(); }));
    });
    std::thread driver([&] {
      WaitFor([&] { return shown.load() && IsWindowVisible(shown.load()); });
      PostThreadMessageA(self, WM_QUIT, 42, 0);
    });
    int result = form.ShowModal();
    driver.join();
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(IsWindowEnabled(host));
  }
  EXPECT_TRUE(application::Terminated());
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the host's loop sees the quit";
  EXPECT_EQ(msg.wParam, 42u);

  // A later run ends by itself, once its loop has handled a message.
  bool showed = false;
  TTestForm later(formstest::StandardDesign("  OnShow = formShow\n"), [&](TTestForm& f) {
    f.RegisterHandler("formShow", TNotifyEvent([&](TObject*) { showed = true; }));
  });
  EXPECT_EQ(later.ShowModal(), mrCancel);
  EXPECT_TRUE(showed);
  EXPECT_TRUE(IsWindowEnabled(host));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit of its own to pass on";
  DestroyWindow(host);
}

}  // namespace
