// A hang of a Wine process in libX11, with none of the login library's code: one thread
// shows a colour-keyed layered pop-up with an edit box that takes the focus (the caret is
// drawn, and Wine gives the window its first X shape), while another thread reads screen
// pixels with GetPixel, as a benchmark or a test that waits for a window to be painted does.
// Both threads use Wine's shared GDI connection to the X server; now and then both end up
// waiting in libX11 (pthread_cond_wait under _XReply, one of them inside _XError) and
// neither returns. See README.md beside this file.
//
//   x11_reply_deadlock.exe [--no-reader] [--no-layered] [--no-edit] [--primed]
// --primed first shows a colour-keyed layered pop-up alone (no edit box, no reader) until it
// has been drawn, so that the process's first X shape is made while nothing else runs;
// --primed-cursor also puts that pop-up under the pointer, with a cursor of its class, until
// it has been asked for its cursor (the process's first X cursor: the XFIXES extension).
// Exit 0: the window came and went; exit 3: the pop-up's thread did not come back within
// 20 s (a hang; the process ends itself).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> g_done{false};
bool g_cursor_asked = false;

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETCURSOR:
      g_cursor_asked = true;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT band{0, 0, 320, 40}, body{0, 40, 320, 180};
      FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      FillRect(dc, &body, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  bool reader = true, layered = true, edit = true, primed = false, primedCursor = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--no-reader")) reader = false;
    if (!std::strcmp(argv[i], "--no-layered")) layered = false;
    if (!std::strcmp(argv[i], "--no-edit")) edit = false;
    if (!std::strcmp(argv[i], "--primed")) primed = true;
    if (!std::strcmp(argv[i], "--primed-cursor")) primed = primedCursor = true;
  }
  std::thread watchdog([] {
    for (int i = 0; i < 2000 && !g_done.load(); ++i) Sleep(10);
    if (g_done.load()) return;
    std::fprintf(stderr, "HANG: the pop-up's thread did not come back within 20 s\n");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  });
  WNDCLASSW wc{};
  wc.lpfnWndProc = PopupProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"X11ReplyDeadlockPopup";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  MSG msg;
  if (primed) {
    POINT at{0, 0};
    if (primedCursor) {
      GetCursorPos(&at);
      at.x -= 20;
      at.y -= 20;
    }
    HWND first = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, L"primer",
                                 WS_POPUP, at.x, at.y, 40, 40, nullptr, nullptr, wc.hInstance, nullptr);
    SetLayeredWindowAttributes(first, RGB(255, 0, 255), 0, LWA_COLORKEY);
    ShowWindow(first, SW_SHOWNOACTIVATE);
    UpdateWindow(first);
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 500 && (GetPixel(screen, at.x + 5, at.y + 5) != RGB(0, 0, 0) ||
                                (primedCursor && !g_cursor_asked));
         ++i) {  // drawn: the black band; asked for its cursor
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    ReleaseDC(nullptr, screen);
    if (primedCursor && !g_cursor_asked) std::fprintf(stderr, "primer: never asked for its cursor\n");
    DestroyWindow(first);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  const int x = (GetSystemMetrics(SM_CXSCREEN) - 320) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 180) / 2;
  // The reader: screen pixels inside the pop-up, every millisecond, until it is gone.
  std::thread pixels([&] {
    HDC screen = GetDC(nullptr);
    while (reader && !g_done.load()) {
      GetPixel(screen, x + 100, y + 15);
      GetPixel(screen, x + 10, y + 100);
      Sleep(1);
    }
    ReleaseDC(nullptr, screen);
  });

  HWND popup = CreateWindowExW((layered ? WS_EX_LAYERED : 0) | WS_EX_TOPMOST, wc.lpszClassName, L"popup", WS_POPUP,
                               x, y, 320, 180, nullptr, nullptr, wc.hInstance, nullptr);
  if (layered) SetLayeredWindowAttributes(popup, RGB(255, 0, 255), 0, LWA_COLORKEY);
  HWND box = edit ? CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 100, 60,
                                    150, 24, popup, nullptr, wc.hInstance, nullptr)
                  : nullptr;
  ShowWindow(popup, SW_SHOW);
  SetForegroundWindow(popup);
  if (box) SetFocus(box);
  // A few rounds of messages, the caret blinking, then the end.
  const DWORD until = GetTickCount() + 300;
  while (GetTickCount() < until) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  DestroyWindow(popup);
  g_done = true;
  pixels.join();
  watchdog.join();
  return 0;
}
