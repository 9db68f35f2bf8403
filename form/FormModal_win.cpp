// The form's modal run (FormModal_win.h), and where callback failures go.
#include "form/FormModal_win.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "window/DpiContext_win.h"
#include "window/WindowProcedure_win.h"
#include "window/WindowScopes_win.h"
#include "base/Failure.h"
#include "base/ScopeExit.h"
#include "base/ThreadState_win.h"

namespace forms {

namespace {
// A modal run took a thread's quit message. Process-wide, as the toolkit's application
// object keeps it: every later dialog, on any thread, ends at once. Read and written by
// every thread that runs one.
std::atomic<bool> g_terminated{false};

// The modal runs in progress on this thread, innermost first, each entry on the stack of its
// Run: a failure that no form claims goes to the innermost run of the thread it happened on.
// Each thread has its own list (a thread that ends inside a run takes it along).
struct RunEntry {
  TForm* form;
  RunEntry* previous;
};
base::ThreadSlot g_innermost_run;

// A failure that no form claimed while its thread ran none, kept for that thread's next run.
// The thread owns it: it goes when the thread ends, or with the library.
void WINAPI DropKeptFailure(void* kept) { std::unique_ptr<std::exception_ptr> drop(static_cast<std::exception_ptr*>(kept)); }
base::ThreadSlot g_kept_failure(DropKeptFailure);

std::exception_ptr TakeKeptFailure() {
  std::unique_ptr<std::exception_ptr> kept(static_cast<std::exception_ptr*>(g_kept_failure.Get()));
  if (!kept) return nullptr;
  g_kept_failure.Set(nullptr);
  return *kept;
}

void KeepFailure(std::exception_ptr failure) noexcept {
  if (g_kept_failure.Get()) return;  // the first one is kept
  try {
    auto kept = std::make_unique<std::exception_ptr>(failure);
    if (g_kept_failure.Set(kept.get())) kept.release();
  } catch (...) {
    // Out of memory: the failure is lost, the next run starts as usual.
  }
}

// The form a component belongs to: the one its window lies on, else its owners'.
TForm* FormOf(TComponent* component) {
  for (; component; component = component->Owner())
    if (auto* control = dynamic_cast<TControl*>(component))
      if (TFormSite* site = ParentForm(control)) return static_cast<TForm*>(site);  // every site is a form
  return nullptr;
}
}  // namespace

void ReportCallbackFailure(TComponent* where, std::exception_ptr failure) noexcept {
  if (TForm* form = FormOf(where)) {
    form->ModalRun().Fail(failure);
    return;
  }
  if (const auto* run = static_cast<const RunEntry*>(g_innermost_run.Get())) {
    run->form->ModalRun().Fail(failure);
    return;
  }
  KeepFailure(failure);
}

namespace application {
bool Terminated() { return g_terminated.load(); }
}  // namespace application

namespace {
// A window this library made (a form, its boxes, a timer's window).
bool OwnWindow(HWND hwnd) {
  return hwnd && reinterpret_cast<HMODULE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE)) == ThisModule();
}

BOOL CALLBACK DisableTopLevel(HWND hwnd, LPARAM lp) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(lp);
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    try {
      list->push_back(hwnd);
    } catch (...) {
      return FALSE;  // out of memory: leave the rest enabled rather than lose track
    }
    EnableWindow(hwnd, FALSE);
  }
  return TRUE;
}
}  // namespace

int FormModalRun::Run() {
  // The whole run at the screen's own resolution, whatever the calling thread declares; the
  // thread's own context is back on every way out (the scope ends after the cleanup below).
  DialogDpiScope dialog;
  if (running_ || (form_.HandleAllocated() && IsWindowVisible(form_.Handle())))
    throw base::Failure("cannot make a visible window modal");
  MouseCapture::EndAny();
  HWND activeBefore = GetActiveWindow();

  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableTopLevel, reinterpret_cast<LPARAM>(&disabled));

  bool quit = false;
  WPARAM quitCode = 0;
  failure_ = TakeKeptFailure();
  RunEntry entry{&form_, static_cast<RunEntry*>(g_innermost_run.Get())};
  g_innermost_run.Set(&entry);
  running_ = true;
  {
    // On every way out: the windows disabled above come back, the quit goes on.
    auto finish = base::ScopeExit([&] {
      running_ = false;
      g_innermost_run.Set(entry.previous);
      // Another window took the activation meanwhile: the host's window is left where it is.
      // The thread may still count the dialog as its active window until the deactivation
      // reaches it, so the foreground is asked too; else the host's window would take the
      // front back from the window the user just brought there.
      const HWND own = form_.HandleAllocated() ? form_.Handle() : nullptr;
      if (own && (GetActiveWindow() != own || GetForegroundWindow() != own)) activeBefore = nullptr;
      form_.Hide();
      for (HWND w : disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
      if (activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
      if (quit) PostQuitMessage(static_cast<int>(quitCode));
    });
    form_.Show();
    result_ = mrNone;
    if (failure_) result_ = mrCancel;
    while (result_ == mrNone) {
      MSG msg;
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == -1) {
        // The thread's queue failed us: the run ends, and the caller learns why.
        if (!failure_) failure_ = std::make_exception_ptr(base::Failure("GetMessage failed"));
        result_ = mrCancel;
        break;
      }
      if (got == 0) {
        // The thread's quit: end with cancel, and remember it for every later dialog.
        quit = true;
        quitCode = msg.wParam;
        g_terminated.store(true);
        result_ = mrCancel;
        break;
      }
      {
        // A message for none of this library's windows is the host's (its windows, or a
        // thread message such as a timer's callback): its code runs in the host's context.
        // The system gives each window procedure its own window's context as well.
        HostCodeScope host(!OwnWindow(msg.hwnd));
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (g_terminated.load()) result_ = mrCancel;
      // The close step: no close query, so it always accepts.
    }
  }
  if (failure_) {
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    std::rethrow_exception(f);
  }
  return result_;
}

void FormModalRun::Close() {
  if (running_) {
    result_ = mrCancel;
  } else {
    form_.Hide();
  }
}

void FormModalRun::Fail(std::exception_ptr failure) {
  if (!failure_) failure_ = failure;
  result_ = mrCancel;
}

std::exception_ptr FormModalRun::TakeFailure() { return std::exchange(failure_, nullptr); }

}  // namespace forms
