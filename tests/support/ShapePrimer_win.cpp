// The process's first X shape, made before any other thread of the test reads the screen:
// see PrimeWindowShapes in WinHarness.h and tests/notes/wine-x11-deadlock/README.md.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "WinHarness.h"

namespace qztest {

namespace {

LRESULT CALLBACK PrimerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool PrimeNow() {
  const char* off = std::getenv("QZ_NO_SHAPE_PRIMER");
  if (off && *off && std::strcmp(off, "0") != 0) return false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PrimerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QzTestShapePrimer";
  if (!RegisterClassW(&wc)) return false;
  bool drawn = false;
  {
    // A colour-keyed layered pop-up, as the dialog is, in a corner; never activated.
    UniqueWindow primer(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                        wc.lpszClassName, L"", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr,
                                        wc.hInstance, nullptr));
    if (primer) {
      SetLayeredWindowAttributes(primer.get(), RGB(255, 0, 255), 0, LWA_COLORKEY);
      ShowWindow(primer.get(), SW_SHOWNOACTIVATE);
      UpdateWindow(primer.get());
      // On screen, read by this thread (the window's own): no other thread is in X here.
      drawn = WaitUntil([&] { return ScreenPixel(8, 8) == RGB(0, 0, 0); }, 5000);
    }
  }
  WaitUntil([] { return true; }, 0);  // the primer's last messages
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
  return drawn;
}

}  // namespace

bool PrimeWindowShapes() {
  static std::once_flag once;
  static bool drawn = false;
  std::call_once(once, [] { drawn = PrimeNow(); });
  return drawn;
}

}  // namespace qztest
