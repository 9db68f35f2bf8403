// The modal run: what happens to the thread's other windows, capture and activation, how
// the run ends (handlers, close requests from outside, failures inside handlers).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "FormsTestSupport_win.h"
#include "window/WindowProcedure_win.h"

using namespace forms;
using formstest::TProbe;
using formstest::TTestForm;
using qztest::WaitFor;
using qztest::WaitUntil;

namespace {

// A plain top-level window of the calling thread that notes WM_CANCELMODE.
struct HostWindow {
  // Shared by every HostWindow, so a test that counts cancel-mode messages resets it first.
  static std::atomic<int> cancelModes;
  // Holds whether the window was enabled when it got the first counted WM_CANCELMODE; later
  // messages leave it unchanged.
  static std::atomic<bool> firstCancelWhileEnabled;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The post-increment compares the old count, so only the message that takes the count from 0
    // to 1 records the enabled state; any later one, such as the message sent on disabling, does
    // not overwrite it.
    if (m == WM_CANCELMODE && cancelModes++ == 0) firstCancelWhileEnabled = IsWindowEnabled(h) != FALSE;
    return DefWindowProcA(h, m, w, l);
  }
  explicit HostWindow(const char* title, bool visible = true, int x = 20) {
    // The class is registered once per process; later hosts skip RegisterClassA, and its result is
    // not checked.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "FormsTestHost";
      RegisterClassA(&wc);
      registered = true;
    }
    // `x` spreads hosts apart (20, 260, 500), and `visible` false gives a hidden window for the
    // run to leave untouched.
    hwnd = CreateWindowExA(0, "FormsTestHost", title, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), x, 20, 200,
                           150, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  // The window goes when the test's scope ends, so the next test's run does not find it among the
  // thread's windows.
  ~HostWindow() { DestroyWindow(hwnd); }
  HWND hwnd;
};
std::atomic<int> HostWindow::cancelModes{0};
std::atomic<bool> HostWindow::firstCancelWhileEnabled{false};

// Runs `drive` on a thread of its own once the modal form is visible.
class ModalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TTestForm>(formstest::StandardDesign("  OnShow = formShow\n"), [this](TTestForm& f) {
      f.RegisterHandler("formShow", TNotifyEvent([this](TObject*) {
                          visibleAtShow = IsWindowVisible(form->Handle()) != FALSE;
                          captureAtShow = GetCapture();
                          shown = form->Handle();
                        }));
    });
  }
  // ShowModal runs on the calling thread while `drive` runs on a second one. If the visible window
  // never appears in time, `drive` is skipped.
  int RunWith(const std::function<void(HWND dialog)>& drive) {
    std::thread driver([&] {
      if (!WaitFor([&] { return shown.load() && IsWindowVisible(shown.load()); })) return;
      drive(shown.load());
    });
    // Joins the driver even when ShowModal throws, so the std::thread is never destroyed while
    // joinable (which would call std::terminate) and the exception still reaches the test.
    struct Join {
      std::thread& t;
      ~Join() { t.join(); }
    } join{driver};
    return form->ShowModal();
  }
  qztest::Watchdog dog{30000, "modal test"};
  std::unique_ptr<TTestForm> form;
  // Atomic because the form's thread writes it in OnShow and the driver thread reads it; set back
  // to nullptr before each reuse so a stale handle cannot start the driver early.
  std::atomic<HWND> shown{nullptr};
  // Starts true, so the test's expectation of false also fails if OnShow never ran.
  bool visibleAtShow = true;
  HWND captureAtShow = nullptr;
};

TEST_F(ModalRun, DisablesTheThreadsWindowsAndGivesThemBackWithTheActivation) {
  // Four hosts cover the cases: one active, one visible, one hidden and one disabled before the
  // run.
  HostWindow host("host"), other("other", true, 260), hidden("hidden", false), predisabled("predisabled", true, 500);
  EnableWindow(predisabled.hwnd, FALSE);
  SetForegroundWindow(host.hwnd);
  ASSERT_TRUE(WaitUntil([&] { return GetActiveWindow() == host.hwnd; }));
  // Each field starts opposite to its expected value, so a `drive` that never ran fails every
  // check.
  struct During {
    bool host = true, other = true, hidden = false, dialog = false, front = false;
  } during;
  int result = RunWith([&](HWND dialog) {
    during.host = IsWindowEnabled(host.hwnd);
    during.other = IsWindowEnabled(other.hwnd);
    during.hidden = IsWindowEnabled(hidden.hwnd);
    during.dialog = IsWindowEnabled(dialog);
    during.front = WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000);
    // A WM_CLOSE posted from another thread plays a close request from outside the run.
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(result, mrCancel) << "a close request from outside ends with 2";
  EXPECT_FALSE(during.host);
  EXPECT_FALSE(during.other);
  EXPECT_TRUE(during.hidden) << "invisible windows are left alone";
  EXPECT_TRUE(during.dialog) << "the dialog is made after the others are disabled";
  EXPECT_TRUE(during.front);
  EXPECT_FALSE(visibleAtShow);
  EXPECT_TRUE(IsWindowEnabled(host.hwnd));
  EXPECT_TRUE(IsWindowEnabled(other.hwnd));
  EXPECT_FALSE(IsWindowEnabled(predisabled.hwnd)) << "only what the run disabled comes back";
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(GetActiveWindow(), host.hwnd) << "the window active at the start is active again";
}

TEST_F(ModalRun, CloseRequestsFromOutsideEndWithCancel) {
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wp;
  };
  // The same close arrives either as WM_CLOSE or as WM_SYSCOMMAND with SC_CLOSE; both must end
  // with mrCancel.
  for (Case c : {Case{"WM_CLOSE", WM_CLOSE, 0}, Case{"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE}}) {
    SCOPED_TRACE(c.what);
    // Clearing `shown` and destroying the handle make the second case wait for a new window
    // instead of acting on the first one.
    shown = nullptr;
    form->DestroyHandle();
    int result = RunWith([&](HWND dialog) { PostMessageA(dialog, c.msg, c.wp, 0); });
    EXPECT_EQ(result, mrCancel);
  }
}

TEST_F(ModalRun, EndsWithTheResultAHandlerSets) {
  // (30, 50) lies inside probe A, so the click below runs this handler and the run ends with 7.
  form->FindChild<TProbe>("probeA")->OnClick = [this](TObject*) { form->SetModalResult(7); };
  // The pointer starts away from the dialog, so the click arrives as a real move into the probe
  // followed by a press.
  qztest::MoveMouseTo(POINT{3, 3});
  int result = RunWith([](HWND dialog) {
    WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000);
    qztest::ClickAt(dialog, 30, 50);
  });
  EXPECT_EQ(result, 7);
}

TEST_F(ModalRun, CancelsTheThreadsMouseCaptureFirst) {
  HostWindow host("capturing host");
  // The counter is static and shared, so counts from earlier tests are cleared first.
  HostWindow::cancelModes = 0;
  SetCapture(host.hwnd);
  ASSERT_EQ(GetCapture(), host.hwnd);
  int result = RunWith([](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); });
  EXPECT_EQ(result, mrCancel);
  // Disabling sends one more; the run's own comes first, while the window is enabled.
  EXPECT_GE(HostWindow::cancelModes.load(), 1);
  EXPECT_TRUE(HostWindow::firstCancelWhileEnabled.load());
  EXPECT_EQ(captureAtShow, nullptr);
}

TEST_F(ModalRun, ActivationIsLeftAloneWhenAnotherWindowTookIt) {
  HostWindow host("host");
  SetForegroundWindow(host.hwnd);
  ASSERT_TRUE(WaitUntil([&] { return GetActiveWindow() == host.hwnd; }));
  // `otherUp` signals that the other thread's window reached the front; `release` keeps that
  // window alive until the checks are done.
  std::atomic<bool> otherUp{false}, release{false};
  std::thread elsewhere;
  int result = RunWith([&](HWND dialog) {
    WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000);
    // Another thread's window comes to the front, then the dialog is closed.
    elsewhere = std::thread([&] {
      HWND w = CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
      SetForegroundWindow(w);
      otherUp = WaitUntil([&] { return GetForegroundWindow() == w; }, 5000);
      // The window stays on its own thread until `release`, because DestroyWindow must be called
      // from the thread that created it.
      WaitUntil([&] { return release.load(); }, 20000);
      DestroyWindow(w);
    });
    WaitFor([&] { return otherUp.load(); }, 6000);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(otherUp.load());
  EXPECT_NE(GetActiveWindow(), host.hwnd) << "activation not handed back";
  EXPECT_TRUE(IsWindowEnabled(host.hwnd));
  // Setting `release` before the join stops join from waiting out the full 20000 timeout.
  release = true;
  elsewhere.join();
}

TEST_F(ModalRun, AFailureInAHandlerEndsTheRunAndReachesTheCaller) {
  HostWindow host("host");
  form->FindChild<TProbe>("probeA")->OnClick = [](TObject*) { throw std::runtime_error("boom"); };
  qztest::MoveMouseTo(POINT{3, 3});
  try {
    RunWith([](HWND dialog) {
      WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000);
      qztest::ClickAt(dialog, 31, 51);
    });
    // Reached only if RunWith returns normally, which means no exception came back.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "boom");
  }
  EXPECT_TRUE(IsWindowEnabled(host.hwnd)) << "cleaned up before the failure was handed on";
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  // The failure ended the run as a cancel does: it reached us only once the run was over
  // and cleaned up (checked above).
}

TEST_F(ModalRun, AFailureInATimerHandlerEndsTheRunToo) {
  HostWindow host("host");
  // No driver thread: only the owned timer's failing tick can end this run.
  TTimer* timer = form->CreateOwned<TTimer>();
  timer->SetInterval(20);
  timer->OnTimer = [](TObject*) { throw std::runtime_error("tick failed"); };
  int result = -1;
  try {
    result = form->ShowModal();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "tick failed");
  }
  // `result` stays -1 because the assignment is skipped when ShowModal throws.
  EXPECT_EQ(result, -1) << "the failure, not a result, came back";
  EXPECT_TRUE(IsWindowEnabled(host.hwnd));
}

// Every kind of window of the toolkit reports a failure the same way, whoever owns it.
TEST_F(ModalRun, AFailureInAnEditBoxOrALooseTimerEndsTheRunToo) {
  struct Case {
    const char* what;
    std::function<void(TForm&, TTimer&)> arm;
    std::function<void(HWND dialog)> drive;  // none: the run ends by itself
  };
  const Case cases[] = {
      {"key failed",
       [](TForm& form, TTimer&) {
         // Both boxes get the failing handler, so typed text fails whichever box holds the focus.
         for (const char* name : {"edFirst", "edSecond"})
           form.FindChild<TRzEdit>(name)->OnKeyPress = [](TObject*, char&) { throw std::runtime_error("key failed"); };
       },
       [](HWND dialog) {
         WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000);
         qztest::TypeText(L"a");
       }},
      // A timer no component owns: no form claims it, so the run in progress ends.
      {"loose tick",
       [](TForm&, TTimer& loose) {
         loose.SetInterval(20);
         loose.OnTimer = [](TObject*) { throw std::runtime_error("loose tick"); };
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Calling SetUp again replaces `form`, and the previous form is destroyed as the unique_ptr is
    // reassigned.
    SetUp();  // a fresh form each
    TTimer loose(nullptr);
    loose.SetEnabled(false);
    c.arm(*form, loose);
    loose.SetEnabled(loose.OnTimer != nullptr);
    std::string caught;
    try {
      if (c.drive) {
        RunWith(c.drive);
      } else {
        form->ShowModal();
      }
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    // `caught` stays empty when nothing is thrown, so a run that ended normally fails this check.
    EXPECT_EQ(caught, c.what);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    shown = nullptr;
  }
}

// A failure where no run is in progress and no form claims it is kept for the next run,
// which ends with it at once; the run after that is untouched.
TEST_F(ModalRun, AFailureWithNoRunInProgressEndsTheNextRunAtItsStart) {
  // Waiting for two ticks makes at least two failures happen while no run is in progress; the
  // check below expects the first one to be kept.
  int ticks = 0;
  {
    TTimer loose(nullptr);
    loose.SetInterval(20);
    loose.OnTimer = [&](TObject*) {
      ++ticks;
      throw std::runtime_error("tick between runs");
    };
    ASSERT_TRUE(qztest::WaitUntil([&] { return ticks >= 2; }));
  }
  try {
    form->ShowModal();
    ADD_FAILURE() << "the kept failure did not end the run";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "tick between runs") << "the first failure is the one kept";
  }
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  // The kept failure was used up by the previous run, so this run ends by the close request.
  EXPECT_EQ(RunWith([](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }), mrCancel);
}

// A failure that no form claims belongs to the thread it happened on: another thread's next
// run is untouched by it.
TEST_F(ModalRun, AFailureKeptOnAnotherThreadLeavesThisThreadsRunAlone) {
  std::thread other([] {
    // The failure is reported with no form, on a thread that is joined before this thread's run
    // begins.
    ReportCallbackFailure(nullptr, std::make_exception_ptr(std::runtime_error("another thread's failure")));
  });
  other.join();
  EXPECT_EQ(RunWith([](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }), mrCancel)
      << "the run ended by the close request, not by another thread's failure";
}

TEST_F(ModalRun, AFailureInOnShowStillGivesTheWindowsBack) {
  HostWindow host("host");
  // OnShow throws before the dialog is visible; the host must still be enabled afterwards.
  form->OnShow = [](TObject*) { throw std::logic_error("show failed"); };
  EXPECT_THROW(form->ShowModal(), std::logic_error);
  EXPECT_TRUE(IsWindowEnabled(host.hwnd));
}

}  // namespace
