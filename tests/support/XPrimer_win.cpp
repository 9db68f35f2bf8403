// The process's first uses of Wine's X extensions, made before any other thread of the test
// reads the screen: see PrimeXExtensions in WinHarness.h and
// tests/notes/wine-x11-deadlock/README.md.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "WinHarness.h"

namespace qztest {

namespace {

bool g_cursor_asked = false;

LRESULT CALLBACK PrimerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);  // sets the class's cursor: the first X cursor
      g_cursor_asked = true;
      return r;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool PrimeNow() {
  const char* off = std::getenv("QZ_NO_X_PRIMER");
  if (off && *off && std::strcmp(off, "0") != 0) return false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PrimerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QzTestXPrimer";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  if (!RegisterClassW(&wc)) return false;
  bool primed = false;
  {
    // A colour-keyed layered pop-up, as the dialog is, under the pointer (which is not
    // moved); never activated.
    POINT at{0, 0};
    GetCursorPos(&at);
    at.x -= 8;
    at.y -= 8;
    UniqueWindow primer(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                        wc.lpszClassName, L"", WS_POPUP, at.x, at.y, 16, 16, nullptr, nullptr,
                                        wc.hInstance, nullptr));
    if (primer) {
      SetLayeredWindowAttributes(primer.get(), RGB(255, 0, 255), 0, LWA_COLORKEY);
      ShowWindow(primer.get(), SW_SHOWNOACTIVATE);
      UpdateWindow(primer.get());
      // On screen, read by this thread (the window's own): no other thread is in X here.
      primed = WaitUntil([&] { return ScreenPixel(at.x + 8, at.y + 8) == RGB(0, 0, 0) && g_cursor_asked; }, 5000);
    }
  }
  WaitUntil([] { return true; }, 0);  // the primer's last messages
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
  return primed;
}

}  // namespace

bool PrimeXExtensions() {
  static std::once_flag once;
  static bool primed = false;
  std::call_once(once, [] { primed = PrimeNow(); });
  return primed;
}

}  // namespace qztest
