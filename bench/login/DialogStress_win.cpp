// Stress run of the login dialog's life as a host meets it, many times over, to catch a
// hang: ActiveLogin on this program's main thread (as login_bench calls it), while a driver
// thread waits for the dialog, moves the focus between its boxes (Tab, Shift+Tab, clicks),
// and closes it with WM_CLOSE, or by bringing another window to the front, at varied moments:
// before the first paint, right after a focus move is sent, in the middle of one.
//
//   dialog_stress.exe [cycles] [--stage-ms N] [--read-screen]
//     (default 500 cycles, 30000 ms per cycle)
// The driver waits for the dialog through the window system's state (visible, in front,
// focus), never by reading the screen: under Wine a second thread reading the screen while
// the dialog's thread makes its first use of an X extension can hang both in libX11
// (tests/notes/wine-x11-deadlock). --read-screen waits for the painted dialog on the screen
// as well (login_bench's test, from this process), to show that hang; with
// QZ_NO_X_PRIMER=1 it comes within a few dozen processes.
//
// Every step waits for a condition. A step that has not come true in 8 s (a key lost) is
// counted as a slip and the cycle goes on to close; a cycle that has not ended within its
// limit is a hang: the program says which cycle and what it waited for (with
// QZ_HANG_BACKTRACE set, the backtraces of its threads follow) and exits with code 3. tools/stress.sh runs
// it, for either build, next to the benchmarks' own sequence, by hand; ./dev test runs 80
// cycles of it (login_dialog_cycles).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestTime.h"
#include "UiTestHost.h"

using namespace qztest;

namespace {

// The cycle in progress, since when, and the step it is waiting for; a monitor thread ends
// the process when one cycle takes longer than its limit.
class StageClock {
 public:
  explicit StageClock(DWORD limitMs) : limit_ms_(limitMs) {}
  void Begin(int cycle, const char* what) {
    std::lock_guard<std::mutex> lock(mutex_);
    cycle_ = cycle;
    what_ = what;
    since_ = NowMs();
  }
  void Enter(const char* what) {
    std::lock_guard<std::mutex> lock(mutex_);
    what_ = what;
  }
  // True (and the description filled) when the cycle is over its limit.
  bool Overdue(std::string& description) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double waited = NowMs() - since_;
    if (!what_ || waited < limit_ms_) return false;
    char text[256];
    std::snprintf(text, sizeof text, "%s (cycle %d, %.0f ms)", what_, cycle_, waited);
    description = text;
    return true;
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    what_ = nullptr;
  }

 private:
  std::mutex mutex_;
  DWORD limit_ms_;
  int cycle_ = 0;
  const char* what_ = nullptr;
  double since_ = 0;
};

// The dialog's own drawing is on screen (login_bench's test): the title band black and the
// light body.
bool LooksPainted(HWND window) {
  if (ClientPixel(window, 100, 15) != RGB(0, 0, 0)) return false;
  const COLORREF body = ClientPixel(window, 10, 100);
  return GetRValue(body) >= 200 && GetGValue(body) >= 200 && GetBValue(body) >= 200;
}

// How a cycle moves the focus and ends the dialog.
enum class Scenario {
  kCloseAtOnce,         // WM_CLOSE as soon as the window is visible (before its first paint)
  kCloseWhenReady,      // in front with the focus in the user box (painted, with --read-screen)
  kTabThereAndBack,     // Tab to the password box, Shift+Tab back, each waited for, then close
  kCloseAfterTab,       // Tab sent, WM_CLOSE posted at once: the close meets the focus move
  kTabAfterClose,       // WM_CLOSE posted, Tab sent at once: the focus move meets the close
  kClickBoxes,          // a click into each box, each waited for, then close
  kTabRound,            // Tab all the way round the dialog and back into the user box, then close
  kForegroundAway,      // another window brought to the front while the password box has the focus
  kCount
};

const char* Name(Scenario s) {
  switch (s) {
    case Scenario::kCloseAtOnce: return "close at once";
    case Scenario::kCloseWhenReady: return "close when ready";
    case Scenario::kTabThereAndBack: return "tab there and back";
    case Scenario::kCloseAfterTab: return "close right after tab";
    case Scenario::kTabAfterClose: return "tab right after close";
    case Scenario::kClickBoxes: return "click the boxes";
    case Scenario::kTabRound: return "tab round";
    case Scenario::kForegroundAway: return "foreground away";
    default: return "?";
  }
}

struct Run {
  StageClock& clock;
  DWORD caller;
  std::atomic<bool> returned{false};
  int cycle = 0;
  bool ok = true;  // every condition of the cycle came true (a slip is counted, not a hang)
  std::string slip;

  Run(StageClock& c, DWORD thread) : clock(c), caller(thread) {}

  // Waits for `condition` as step `what`; the monitor ends the process if it never comes.
  template <class F>
  bool Step(const char* what, F condition, bool pump = false) {
    clock.Enter(what);
    // Well below the cycle's limit: a condition that never comes true while the dialog's
    // thread runs (a key lost) is counted as a slip, and the cycle goes on to close.
    const DWORD limit = 8000;
    const bool held = pump ? WaitUntil(condition, limit) : WaitFor(condition, limit);
    if (!held && ok) {
      ok = false;
      slip = what;
    }
    return held;
  }
  bool FocusIs(HWND w) { return FocusOfThread(caller) == w; }
};

bool g_read_screen = false;

void Drive(Run& run, Scenario scenario) {
  HWND dialog = nullptr;
  if (!run.Step("the dialog's window to be visible", [&] {
        dialog = FindLoginDialog(run.caller);
        return dialog != nullptr || run.returned.load();
      }))
    return;
  if (!dialog) return;
  auto close = [&] { PostMessageW(dialog, WM_CLOSE, 0, 0); };
  if (scenario == Scenario::kCloseAtOnce) {
    close();
    return;
  }
  if (g_read_screen &&
      !run.Step("the dialog to be painted", [&] { return LooksPainted(dialog) || run.returned.load(); }))
    return;
  HWND user = EditBox(dialog, 0), password = EditBox(dialog, 1);
  if (!run.Step("the dialog to be the foreground window with the focus in the user box",
                [&] { return (GetForegroundWindow() == dialog && run.FocusIs(user)) || run.returned.load(); }))
    return;
  switch (scenario) {
    case Scenario::kCloseWhenReady:
      break;
    case Scenario::kTabThereAndBack:
      PressKey(VK_TAB);
      run.Step("Tab to bring the focus to the password box", [&] { return run.FocusIs(password); });
      PressChord({VK_SHIFT, VK_TAB});
      run.Step("Shift+Tab to bring the focus back to the user box", [&] { return run.FocusIs(user); });
      break;
    case Scenario::kCloseAfterTab:
      PressKey(VK_TAB);
      break;
    case Scenario::kTabAfterClose:
      close();
      PressKey(VK_TAB);
      return;
    case Scenario::kClickBoxes: {
      RECT r;
      GetClientRect(password, &r);
      ClickAt(password, r.right / 2, r.bottom / 2);
      run.Step("a click to bring the focus to the password box", [&] { return run.FocusIs(password); });
      GetClientRect(user, &r);
      ClickAt(user, r.right / 2, r.bottom / 2);
      run.Step("a click to bring the focus back to the user box", [&] { return run.FocusIs(user); });
      break;
    }
    case Scenario::kTabRound: {
      // Through every control of the tab order (the buttons and links take the focus through
      // the dialog's own window) until the user box has it again.
      PressKey(VK_TAB);
      run.Step("Tab to bring the focus to the password box", [&] { return run.FocusIs(password); });
      PressKey(VK_TAB);
      run.Step("Tab to take the focus from the password box", [&] { return !run.FocusIs(password); });
      double last = NowMs();
      run.Step("Tab to bring the focus round to the user box", [&] {
        if (run.FocusIs(user)) return true;
        if (NowMs() - last > 200) {  // the next control of the round, once the last Tab is handled
          last = NowMs();
          PressKey(VK_TAB);
        }
        return false;
      });
      break;
    }
    case Scenario::kForegroundAway: {
      PressKey(VK_TAB);
      run.Step("Tab to bring the focus to the password box", [&] { return run.FocusIs(password); });
      UniqueWindow other = CreatePlainWindow("qz stress other window", 20, 20, 200, 120);
      SetForegroundWindow(other.get());
      // The dialog ends itself when another window comes to the front; this thread's window
      // needs its messages meanwhile.
      run.Step("ActiveLogin to return after another window came to the front",
               [&] { return run.returned.load(); }, true);
      return;
    }
    default:
      break;
  }
  close();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 500;
  DWORD stageMs = 30000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--read-screen") == 0)
      g_read_screen = true;
    else if (std::strcmp(argv[i], "--stage-ms") == 0 && i + 1 < argc)
      stageMs = static_cast<DWORD>(std::atoi(argv[++i]));
    else
      cycles = std::max(1, std::atoi(argv[i]));
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  LoginLibrary dll;
  const LoginLibrary::ActiveLoginFn entry = dll.ActiveLogin();
  if (!entry) {
    std::printf("dialog_stress: cannot load ActiveLogin: %s\n", dll.Error().c_str());
    return 1;
  }
  StageClock clock(Scaled(stageMs));
  std::atomic<bool> finished{false};
  std::thread monitor([&] {
    std::string stuck;
    while (!finished.load()) {
      if (clock.Overdue(stuck)) {
        GiveUp("dialog_stress: HANG", stuck);
      }
      Sleep(100);
    }
  });

  const DWORD caller = GetCurrentThreadId();
  const int kinds = static_cast<int>(Scenario::kCount);
  std::vector<int> done(kinds, 0), slips(kinds, 0);
  std::vector<double> callMs;
  const double start = NowMs();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Reading the screen, the first dialog of the process waits for its painting (the
    // moment the hang can come), so the round starts with closing it when ready.
    const Scenario scenario = static_cast<Scenario>((cycle + (g_read_screen ? 1 : 0)) % kinds);
    Run run(clock, caller);
    run.cycle = cycle;
    clock.Begin(cycle, "ActiveLogin to return");
    std::thread driver([&] {
      Drive(run, scenario);
      // Whatever the scenario did, the call must end: close requests until it does.
      double last = 0;
      run.Step("ActiveLogin to return after WM_CLOSE", [&] {
        if (run.returned.load()) return true;
        if (NowMs() - last > 500) {
          last = NowMs();
          if (HWND d = FindLoginDialog(caller)) PostMessageW(d, WM_CLOSE, 0, 0);
        }
        return false;
      });
    });
    const double t0 = NowMs();
    entry();
    callMs.push_back(NowMs() - t0);
    run.returned = true;
    driver.join();
    // A key or click sent after the close still reaches this thread's queue, and would move
    // the next dialog's focus: it is the ended dialog's, dropped here.
    MSG stale;
    while (PeekMessageW(&stale, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&stale, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    ++done[static_cast<int>(scenario)];
    if (!run.ok) {
      ++slips[static_cast<int>(scenario)];
      std::printf("cycle %d (%s): a step did not come true: %s\n", cycle, Name(scenario), run.slip.c_str());
    }
    if ((cycle + 1) % 100 == 0) std::printf("dialog_stress: %d dialogs\n", cycle + 1);
  }
  clock.Stop();
  finished = true;
  monitor.join();
  int totalSlips = 0;
  for (int k = 0; k < kinds; ++k) {
    std::printf("  %-24s %5d dialogs, %d with a step that did not come true\n", Name(static_cast<Scenario>(k)),
                done[k], slips[k]);
    totalSlips += slips[k];
  }
  std::printf("dialog_stress: %d dialogs, 0 hangs, %d slips, %.1f s; ActiveLogin call median %.1f ms (max %.1f)\n",
              cycles, totalSlips, (NowMs() - start) / 1000.0, Median(callMs),
              callMs.empty() ? 0.0 : *std::max_element(callMs.begin(), callMs.end()));
  return 0;
}
