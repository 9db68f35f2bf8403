#include "LoginHost_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "forms/WinHandles.h"

namespace loginhost {

const char kDialogCaption[] = "\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD";

std::string WinePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:" + path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

Library::Library(const std::string& path) : module_(LoadLibraryA(WinePath(path).c_str())) {}
Library::~Library() {
  if (module_) FreeLibrary(module_);
}
Library::Library(Library&& other) noexcept : module_(other.module_) { other.module_ = nullptr; }

namespace {

const char kHostClass[] = "QzLoginTestHost";

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    forms::UniqueBrush brush(CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))));
    FillRect(reinterpret_cast<HDC>(wp), &r, brush.get());
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void RegisterHostClass() {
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
  hwnd_ = CreateWindowExA(exStyle, kHostClass, "login test host", WS_POPUP, b.left, b.top,
                          b.right - b.left, b.bottom - b.top, nullptr, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
  }
}
HostWindow::~HostWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void StartWatchdog(int seconds, const char* what) {
  std::thread([seconds, what] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::fprintf(stderr, "watchdog: %s still running after %d s, failing\n", what, seconds);
    std::fflush(stderr);
    std::_Exit(3);
  }).detach();
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {
struct FindState {
  HWND found = nullptr;
};
BOOL CALLBACK FindProc(HWND hwnd, LPARAM lp) {
  // InternalGetWindowText sends no message: the window's thread may be waiting for us.
  wchar_t wide[64] = {};
  char text[128] = {};
  InternalGetWindowText(hwnd, wide, 64);
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  if (IsWindowVisible(hwnd) && std::string(text) == kDialogCaption) {
    reinterpret_cast<FindState*>(lp)->found = hwnd;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND FindDialog(DWORD threadId) {
  FindState state;
  EnumThreadWindows(threadId, FindProc, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

void RunDialog(ActiveLoginFn activeLogin, const std::function<void(HWND)>& probe) {
  const DWORD caller = GetCurrentThreadId();
  std::thread prober([&] {
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindDialog(caller)) != nullptr; });
    probe(dialog);
    // Close whatever is still up (the probe may have failed half-way).
    WaitFor([&] {
      HWND left = FindDialog(caller);
      if (left) PostMessageA(left, WM_CLOSE, 0, 0);
      return left == nullptr;
    });
  });
  activeLogin();
  prober.join();
}

COLORREF ScreenPixel(int x, int y) {
  forms::WindowDc screen(nullptr);
  return GetPixel(screen.get(), x, y);
}

ScreenCopy::ScreenCopy(const RECT& area)
    : width_(area.right - area.left), height_(area.bottom - area.top),
      pixels_(static_cast<size_t>(width_) * height_) {
  forms::WindowDc screen(nullptr);
  forms::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  forms::UniqueBitmap dib(CreateDIBSection(memory.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib) return;
  forms::SelectScope selected(memory.get(), dib.get());
  BitBlt(memory.get(), 0, 0, width_, height_, screen.get(), area.left, area.top, SRCCOPY);
  GdiFlush();
  std::memcpy(pixels_.data(), bits, pixels_.size() * 4);
}

COLORREF ScreenCopy::At(int x, int y) const {
  uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

ScreenCopy CopyClient(HWND dialog) {
  RECT r;
  GetClientRect(dialog, &r);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return ScreenCopy(r);
}

COLORREF ClientPixel(HWND dialog, int x, int y) {
  POINT p{x, y};
  ClientToScreen(dialog, &p);
  return ScreenPixel(p.x, p.y);
}

std::string ColorText(COLORREF c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

void MoveMouseToClient(HWND dialog, int x, int y) {
  POINT p{x, y};
  ClientToScreen(dialog, &p);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Rounded up so that the driver's truncation lands on the exact pixel.
  in.mi.dx = static_cast<LONG>((p.x * 65535 + (w - 2)) / (w - 1));
  in.mi.dy = static_cast<LONG>((p.y * 65535 + (h - 2)) / (h - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

void TypeChar(wchar_t ch) {
  INPUT in[2]{};
  for (INPUT& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wScan = ch;
    i.ki.dwFlags = KEYEVENTF_UNICODE;
  }
  in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

}  // namespace loginhost
