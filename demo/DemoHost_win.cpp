// A sample host of the login library: a small main window whose button calls ActiveLogin,
// as a real host would in answer to the user. The library is loaded by path (argument 1,
// else QZUserSysLogin.dll beside this program).
//
// Unattended runs (no one at the display): with QZ_DEMO_AUTOCLOSE=<seconds> the host opens
// the dialog at once, and once it is painted writes "left top width height" of the dialog
// to the file QZ_DEMO_READY_FILE; then it closes the dialog when the file
// QZ_DEMO_DONE_FILE appears or the seconds have passed, and ends.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>

#include "window/WindowScopes_win.h"

namespace {

using ActiveLoginFn = void(__stdcall*)();

const wchar_t kDialogCaption[] = L"\x7528\x6237\x767B\x9646";  // 用户登陆, as the user reads it on any system
const char kHostClass[] = "QzLoginDemoHost";
constexpr UINT kCallLogin = WM_APP + 1;
constexpr int kButtonId = 100;

ActiveLoginFn g_activeLogin = nullptr;
bool g_autoClose = false;

using Library = base::UniqueModule;

std::string WinePath(std::string path) {
  if (!path.empty() && path[0] == '/') {
    path = "Z:" + path;
    for (char& c : path)
      if (c == '/') c = '\\';
  }
  return path;
}

std::string EnvPath(const char* name) {
  const char* v = std::getenv(name);
  return v ? WinePath(v) : std::string();
}

bool FileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct FindState {
  HWND found = nullptr;
};
BOOL CALLBACK FindProc(HWND hwnd, LPARAM lp) {
  // InternalGetWindowText sends no message: the window's thread may be waiting for us.
  wchar_t wide[64] = {};
  InternalGetWindowText(hwnd, wide, 64);
  if (IsWindowVisible(hwnd) && std::wcscmp(wide, kDialogCaption) == 0) {
    reinterpret_cast<FindState*>(lp)->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindDialog(DWORD threadId) {
  FindState s;
  EnumThreadWindows(threadId, FindProc, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Runs beside an unattended call: reports the painted dialog, then ends it.
void AutoClose(DWORD uiThread, int seconds) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(seconds);
  HWND dialog = nullptr;
  for (; clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    dialog = FindDialog(uiThread);
    if (!dialog) continue;
    // Painted once the black middle of the title band is on the screen.
    POINT p{100, 15};
    ClientToScreen(dialog, &p);
    forms::WindowDc screen(nullptr);
    if (GetPixel(screen.get(), p.x, p.y) == RGB(0, 0, 0)) break;
  }
  if (dialog) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the last paints settle
    RECT r;
    GetWindowRect(dialog, &r);
    const std::string ready = EnvPath("QZ_DEMO_READY_FILE");
    if (!ready.empty()) {
      if (FILE* f = std::fopen(ready.c_str(), "w")) {
        std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        std::fclose(f);
      }
    }
    const std::string done = EnvPath("QZ_DEMO_DONE_FILE");
    while (clock::now() < deadline && !FileExists(done))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  }
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      CreateWindowExA(0, "BUTTON", "Log in...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 28,
                      hwnd, reinterpret_cast<HMENU>(kButtonId), GetModuleHandleA(nullptr), nullptr);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == kButtonId) PostMessageA(hwnd, kCallLogin, 0, 0);
      return 0;
    case kCallLogin:
      g_activeLogin();
      if (g_autoClose) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

std::string DefaultLibraryPath() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self);
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + "QZUserSysLogin.dll";
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  const std::string path = __argc > 1 ? WinePath(__argv[1]) : DefaultLibraryPath();
  Library library(LoadLibraryA(path.c_str()));
  if (!library) {
    MessageBoxA(nullptr, ("Cannot load " + path).c_str(), "demo host", MB_OK | MB_ICONERROR);
    return 1;
  }
  g_activeLogin = reinterpret_cast<ActiveLoginFn>(GetProcAddress(library.get(), "ActiveLogin"));
  if (!g_activeLogin) return 1;

  WNDCLASSA wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = instance;
  wc.lpszClassName = kHostClass;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, kHostClass, "QZ login demo host", WS_OVERLAPPEDWINDOW, 40, 40, 300, 120,
                              nullptr, nullptr, instance, nullptr);
  ShowWindow(host, show);
  UpdateWindow(host);

  std::thread watcher;
  if (const char* v = std::getenv("QZ_DEMO_AUTOCLOSE")) {
    g_autoClose = true;
    const int seconds = std::max(1, std::atoi(v));
    watcher = std::thread(AutoClose, GetCurrentThreadId(), seconds);
  }
  PostMessageA(host, kCallLogin, 0, 0);  // open the dialog once right away

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (watcher.joinable()) watcher.join();
  return 0;
}
