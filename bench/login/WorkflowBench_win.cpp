// Prints two figures of the login workflow under Wine:
//  - from another window coming to the front to ActiveLogin returning (goal: 250 ms);
//  - from Enter in the password box to the request's last byte at the service (goal: 20 ms).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FakeLoginService.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

// Runs per figure. A figure can end up with fewer samples than this, because a run adds nothing
// when its dialog never gets ready or never ends in time.
constexpr int kRuns = 10;

// Holds one figure's samples in milliseconds. Print sorts them in place, so the median is the
// element at size/2; with 10 samples that is the sixth smallest, the upper of the two middle
// values.
struct Figures {
  std::vector<double> ms;
  void Print(const char* what, double goal) {
    // When every run was skipped, front() and back() would read an empty vector, so only a
    // placeholder is printed.
    if (ms.empty()) {
      std::printf("%-48s no measurement\n", what);
      return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s min %7.1f  median %7.1f  max %7.1f ms  (n=%zu, goal <= %.0f ms)\n", what, ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size(), goal);
  }
};

// The dialog up, in front, focus in the user-name box.
HWND OpenDialog(DialogSession& session, Watchdog& dog) {
  // Each label set through Waiting is what the watchdog names if the wait that follows stalls.
  dog.Waiting("the login dialog to be visible");
  HWND dialog = session.WaitForDialog();
  dog.Waiting("the login dialog in front with the focus in the user box");
  // A null return makes both callers skip the run.
  if (!dialog) return nullptr;
  HWND user = EditBox(dialog, 0);
  // Both conditions must hold: the dialog is the foreground window, and the session thread's focus
  // is on the first edit box. If WaitUntil reports false, the caller gets null.
  bool ready = WaitUntil(
      [&] { return GetForegroundWindow() == dialog && FocusOfThread(session.ThreadId()) == user; });
  return ready ? dialog : nullptr;
}

void MeasureForegroundSwitch(const LoginLibrary& library, Figures& figures) {
  for (int i = 0; i < kRuns; ++i) {
    // Each dialog gives up within 30 s, naming the step it waited for.
    Watchdog dog(30000, "workflow_bench, foreground switch " + std::to_string(i + 1));
    DialogSession session(library);
    if (!OpenDialog(session, dog)) continue;
    dog.Waiting("ActiveLogin to return after another window came to the front");
    // The other window is created before the clock starts, so its creation time stays out of the
    // figure.
    UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
    const double start = NowMs();
    SetForegroundWindow(other.get());
    // The sample uses the session's EndedAtMs, not the moment WaitEnded returns. A dialog that has
    // not ended within 5000 ms adds no sample.
    if (session.WaitEnded(5000)) figures.ms.push_back(session.EndedAtMs() - start);
  }
}

void MeasureEnterToWire(const LoginLibrary& library, Figures& figures) {
  // One service serves every run, so its connection list keeps growing; that is why each run
  // counts the connections before pressing Enter.
  FakeLoginService service;
  if (!service.Listening()) {
    std::printf("fake service: %s\n", service.Error().c_str());
    return;
  }
  for (int i = 0; i < kRuns; ++i) {
    Watchdog dog(30000, "workflow_bench, Enter to the wire " + std::to_string(i + 1));
    DialogSession session(library);
    HWND dialog = OpenDialog(session, dog);
    if (!dialog) continue;
    dog.Waiting("the typed texts in the boxes, the request at the service and the dialog's end");
    HWND user = EditBox(dialog, 0), password = EditBox(dialog, 1);
    TypeText(L"abcd");
    // Each step waits until the box shows the typed text, so Tab and Enter are pressed only after
    // the earlier keys have landed.
    WaitUntil([&] { return EditTextA(user) == "abcd"; });
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOfThread(session.ThreadId()) == password; });
    TypeText(L"efghij");
    WaitUntil([&] { return EditTextA(password) == "efghij"; });
    const size_t before = service.Connections().size();
    const double start = NowMs();
    PressKey(VK_RETURN);
    // Waiting for one connection beyond the earlier count singles out this run's request. The
    // sample is that connection's completeAtMs minus start.
    if (service.WaitForRequests(before + 1, 5000)) figures.ms.push_back(service.Connections().back().completeAtMs - start);
    // Waiting for the dialog to end keeps the next run's dialog from overlapping this one. The
    // result is ignored.
    session.WaitEnded(10000);
  }
}

}  // namespace

int main() {
  Watchdog dog(240000, "workflow_bench");
  LoginLibrary library;
  // Without ActiveLogin nothing can be measured, so the program exits with status 1 before any
  // run.
  if (!library.ActiveLogin()) {
    std::printf("workflow_bench: %s\n", library.Error().c_str());
    return 1;
  }
  Figures foreground, enter;
  MeasureForegroundSwitch(library, foreground);
  MeasureEnterToWire(library, enter);
  foreground.Print("foreground switch -> ActiveLogin returned", 250);
  enter.Print("Enter -> last request byte at the service", 20);
  return 0;
}
