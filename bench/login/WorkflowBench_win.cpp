// Prints two figures of the login workflow under Wine:
//  - from another window coming to the front to ActiveLogin returning (goal: 250 ms);
//  - from Enter in the password box to the request's last byte at the service (goal: 20 ms).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "FakeLoginService.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

constexpr int kRuns = 10;

struct Figures {
  std::vector<double> ms;
  void Print(const char* what, double goal) {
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
HWND OpenDialog(DialogSession& session) {
  HWND dialog = session.WaitForDialog();
  if (!dialog) return nullptr;
  HWND user = EditBox(dialog, 0);
  bool ready = WaitUntil(
      [&] { return GetForegroundWindow() == dialog && FocusOfThread(session.ThreadId()) == user; });
  return ready ? dialog : nullptr;
}

void MeasureForegroundSwitch(const LoginLibrary& library, Figures& figures) {
  for (int i = 0; i < kRuns; ++i) {
    DialogSession session(library);
    if (!OpenDialog(session)) continue;
    UniqueWindow other = CreatePlainWindow("another program", 700, 700, 300, 200);
    const double start = NowMs();
    SetForegroundWindow(other.get());
    if (session.WaitEnded(5000)) figures.ms.push_back(session.EndedAtMs() - start);
  }
}

void MeasureEnterToWire(const LoginLibrary& library, Figures& figures) {
  FakeLoginService service;
  if (!service.Listening()) {
    std::printf("fake service: %s\n", service.Error().c_str());
    return;
  }
  for (int i = 0; i < kRuns; ++i) {
    DialogSession session(library);
    HWND dialog = OpenDialog(session);
    if (!dialog) continue;
    HWND user = EditBox(dialog, 0), password = EditBox(dialog, 1);
    TypeText(L"abcd");
    WaitUntil([&] { return EditTextA(user) == "abcd"; });
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOfThread(session.ThreadId()) == password; });
    TypeText(L"efghij");
    WaitUntil([&] { return EditTextA(password) == "efghij"; });
    const size_t before = service.Connections().size();
    const double start = NowMs();
    PressKey(VK_RETURN);
    if (service.WaitForRequests(before + 1, 5000)) figures.ms.push_back(service.Connections().back().completeAtMs - start);
    session.WaitEnded(10000);
  }
}

}  // namespace

int main() {
  Watchdog dog(240000, "workflow_bench");
  LoginLibrary library;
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
