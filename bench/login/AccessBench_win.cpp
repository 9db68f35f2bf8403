// Prints what a screen reader waits for on the login dialog under Wine:
//  - the dialog's object, the first time it is asked for (the apartment and the object are
//    made then) and again;
//  - one walk of the whole tree: the children, and each one's name, role, state and place.
#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

constexpr int kRuns = 10;

struct Figures {
  std::vector<double> ms;
  void Print(const char* what) {
    if (ms.empty()) {
      std::printf("%-44s no measurement\n", what);
      return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s min %7.2f  median %7.2f  max %7.2f ms  (n=%zu)\n", what, ms.front(), ms[ms.size() / 2],
                ms.back(), ms.size());
  }
};

// One walk: the children, and each one's name, role, state and place.
bool WalkTree(IAccessible* dialog) {
  LONG count = 0;
  if (FAILED(dialog->get_accChildCount(&count)) || count <= 0) return false;
  for (LONG id = 1; id <= count; ++id) {
    Name(dialog, id);
    Role(dialog, id);
    State(dialog, id);
    if (Location(dialog, id).left == -1) return false;
  }
  return true;
}

}  // namespace

int main() {
  Watchdog dog(240000, "access_bench");
  ComApartment apartment;
  if (!apartment.Ok()) return 1;
  LoginLibrary library;
  if (!library.ActiveLogin()) {
    std::printf("access_bench: %s\n", library.Error().c_str());
    return 1;
  }
  Figures first, again, walk;
  for (int i = 0; i < kRuns; ++i) {
    // Each dialog gives up within 30 s, naming the step: a request to the dialog's thread
    // (the objects are its window's) waits as long as that thread does.
    Watchdog each(30000, "access_bench, dialog " + std::to_string(i + 1));
    each.Waiting("the login dialog to be visible");
    DialogSession session(library);
    HWND dialog = session.WaitForDialog();
    each.Waiting("the login dialog to be the foreground window");
    if (!dialog || !WaitUntil([&] { return GetForegroundWindow() == dialog; })) continue;
    each.Waiting("the dialog's accessible object (first request)");
    double start = NowMs();
    ComRef<IAccessible> a = FromWindow(dialog, OBJID_CLIENT);
    if (!a) continue;
    first.ms.push_back(NowMs() - start);
    each.Waiting("the dialog's accessible object (later request)");
    start = NowMs();
    if (ComRef<IAccessible> b = FromWindow(dialog, OBJID_CLIENT)) again.ms.push_back(NowMs() - start);
    each.Waiting("a walk of the dialog's accessible tree");
    start = NowMs();
    if (WalkTree(a.get())) walk.ms.push_back(NowMs() - start);
    each.Waiting("the login dialog to end on WM_CLOSE");
  }
  first.Print("dialog object, first request");
  again.Print("dialog object, later request");
  walk.Print("walk of the tree (10 children, 4 questions)");
  return 0;
}
