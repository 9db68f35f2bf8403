// Prints what a screen reader waits for on the login dialog under Wine:
//  - the dialog's object, the first time it is asked for (the apartment and the object are
//    made then) and again;
//  - one walk of the whole tree: the children, and each one's name, role, state and place.
#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "UiTestHost.h"

namespace {

using namespace qztest;

// Each run opens a new dialog session, so the first request is timed on a dialog that has not been
// asked before.
constexpr int kRuns = 10;

struct Figures {
  std::vector<double> ms;
  void Print(const char* what) {
    if (ms.empty()) {
      std::printf("%-44s no measurement\n", what);
      return;
    }
    // Sorting in place puts the minimum at the front and the maximum at the back; ms[size / 2] is
    // the median for an odd count and the upper middle value for an even one (with 10 runs, index
    // 5, the sixth smallest).
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s min %7.2f  median %7.2f  max %7.2f ms  (n=%zu)\n", what, ms.front(), ms[ms.size() / 2],
                ms.back(), ms.size());
  }
};

// The caller owns any object returned and must Release it; main skips the run when the result is
// null.
IAccessible* DialogObject(HWND dialog) {
  IAccessible* a = nullptr;
  AccessibleObjectFromWindow(dialog, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                             reinterpret_cast<void**>(&a));
  return a;
}

// Asks each child by its id, 1 to count, for name, role, state and location, the four questions a
// screen reader asks. Answers are dropped and their memory freed. Only a failed or empty child
// count, or a failed location, makes the walk false, and then main records no time.
bool WalkTree(IAccessible* dialog) {
  LONG count = 0;
  if (FAILED(dialog->get_accChildCount(&count)) || count <= 0) return false;
  for (LONG id = 1; id <= count; ++id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    BSTR name = nullptr;
    if (SUCCEEDED(dialog->get_accName(child, &name)) && name) SysFreeString(name);
    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    dialog->get_accRole(child, &role);
    dialog->get_accState(child, &state);
    VariantClear(&role);
    VariantClear(&state);
    LONG x, y, w, h;
    if (FAILED(dialog->accLocation(&x, &y, &w, &h, child))) return false;
  }
  return true;
}

}  // namespace

int main() {
  Watchdog dog(240000, "access_bench");
  // Accessible objects are requested from this apartment-threaded thread; CoUninitialize at the
  // end pairs with this call.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  LoginLibrary library;
  if (!library.ActiveLogin()) {
    std::printf("access_bench: %s\n", library.Error().c_str());
    return 1;
  }
  Figures first, again, walk;
  for (int i = 0; i < kRuns; ++i) {
    DialogSession session(library);
    HWND dialog = session.WaitForDialog();
    // Runs where no dialog comes or it never reaches the foreground add no figure, so n can be
    // below kRuns.
    if (!dialog || !WaitUntil([&] { return GetForegroundWindow() == dialog; })) continue;
    double start = NowMs();
    IAccessible* a = DialogObject(dialog);
    if (!a) continue;
    first.ms.push_back(NowMs() - start);
    start = NowMs();
    // A second request on the same dialog measures the cost once the object already exists.
    IAccessible* b = DialogObject(dialog);
    if (b) {
      again.ms.push_back(NowMs() - start);
      b->Release();
    }
    start = NowMs();
    // The walk uses the first object; only a walk that fully succeeds is timed.
    if (WalkTree(a)) walk.ms.push_back(NowMs() - start);
    a->Release();
  }
  first.Print("dialog object, first request");
  again.Print("dialog object, later request");
  walk.Print("walk of the tree (10 children, 4 questions)");
  CoUninitialize();
  return 0;
}
