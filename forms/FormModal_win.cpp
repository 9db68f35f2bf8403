// The modal run: the form shown with the thread's other windows disabled, its own message
// loop until a result, and the thread's quit passed on.
#include "Forms.h"

#include <vector>

namespace forms {

namespace {
bool g_terminated = false;  // a modal run took the thread's quit message
}  // namespace

namespace application {
bool Terminated() { return g_terminated; }
}  // namespace application


namespace {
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

int TForm::ShowModal() {
  if (in_modal_ || (HandleAllocated() && IsWindowVisible(Handle())))
    throw base::Failure("cannot make a visible window modal");
  HWND capture = GetCapture();
  if (capture) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  HWND activeBefore = GetActiveWindow();

  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableTopLevel, reinterpret_cast<LPARAM>(&disabled));

  bool quit = false;
  WPARAM quitCode = 0;
  failure_ = nullptr;
  in_modal_ = true;
  // Runs on every way out: the windows disabled above come back, the quit goes on.
  auto finish = [&] {
    in_modal_ = false;
    if (HandleAllocated() && GetActiveWindow() != Handle()) activeBefore = nullptr;
    Hide();
    for (HWND w : disabled)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    if (activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
  };
  try {
    Show();
    modal_result_ = mrNone;
    if (failure_) modal_result_ = mrCancel;
    while (modal_result_ == mrNone) {
      MSG msg;
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == -1) {
        modal_result_ = mrCancel;
        break;
      }
      if (got == 0) {
        // The thread's quit: end with cancel, and remember it for every later dialog.
        quit = true;
        quitCode = msg.wParam;
        g_terminated = true;
        modal_result_ = mrCancel;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (g_terminated) modal_result_ = mrCancel;
      // The close step: no close query, so it always accepts.
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (failure_) {
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    std::rethrow_exception(f);
  }
  return modal_result_;
}

}  // namespace forms
