/*
 * Builds the host side of the login tests: a colour-filled pop-up window class, and a runner that
 * calls the library's entry on the calling thread while a second thread finds the dialog by that
 * thread's id, probes it, then posts close requests until none is left. The fill colour is kept in
 * the window's GWLP_USERDATA and painted on background erase.
 */
#include "LoginHost_win.h"

#include <thread>

namespace loginhost {

namespace {

const char kHostClass[] = "QzLoginTestHost";

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The brush is freed when this block ends, after FillRect has used it.
    qztest::UniqueGdiObject brush(CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))));
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(brush.get()));
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void RegisterHostClass() {
  // Registers the class once per process; a failed registration is never retried.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

HostWindow::HostWindow(const RECT& b, COLORREF color, DWORD exStyle) {
  RegisterHostClass();
  hwnd_.reset(CreateWindowExA(exStyle, kHostClass, "login test host", WS_POPUP, b.left, b.top,
                              b.right - b.left, b.bottom - b.top, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr));
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_.get(), GWLP_USERDATA, static_cast<LONG_PTR>(color));
    ShowWindow(hwnd_.get(), SW_SHOW);
    UpdateWindow(hwnd_.get());
  }
}

void RunDialog(ActiveLoginFn activeLogin, const std::function<void(HWND)>& probe) {
  const DWORD caller = GetCurrentThreadId();
  // Locals are captured by reference; the join below keeps them alive until this thread ends.
  std::thread prober([&] {
    HWND dialog = nullptr;
    qztest::WaitFor([&] { return (dialog = qztest::FindLoginDialog(caller)) != nullptr; });
    probe(dialog);
    // Close whatever is still up (the probe may have failed half-way).
    qztest::WaitFor([&] {
      HWND left = qztest::FindLoginDialog(caller);
      // Posting rather than sending keeps this thread from blocking on the dialog's thread, which
      // is still inside activeLogin.
      if (left) PostMessageA(left, WM_CLOSE, 0, 0);
      return left == nullptr;
    });
  });
  // Must run on this thread: the prober looks for the dialog under `caller`'s thread id.
  activeLogin();
  prober.join();
}

}  // namespace loginhost
