// Host side of the login library's tests and benchmark: loading the library, running a
// call of ActiveLogin while a second thread inspects and ends the dialog, waiting for
// conditions, and reading the screen. Windows-only.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace loginhost {

using ActiveLoginFn = void(__stdcall*)();

// The caption of the dialog, "用户登陆" in code page 936.
extern const char kDialogCaption[];

// A Unix path (as CMake knows it) turned into one Wine can load: /x/y -> Z:\x\y.
std::string WinePath(const std::string& path);

// Owns one loaded module.
class Library {
 public:
  explicit Library(const std::string& path);
  ~Library();
  Library(Library&& other) noexcept;
  Library& operator=(Library&&) = delete;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }
  explicit operator bool() const { return module_ != nullptr; }

 private:
  HMODULE module_;
};

// Owns a window made by the host (not the library's).
class HostWindow {
 public:
  // A plain pop-up filled with `color`, at `bounds` (screen coordinates), shown.
  HostWindow(const RECT& bounds, COLORREF color, DWORD exStyle = 0);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Ends the whole process with a failure if it is still running after `seconds`, so a
// stuck dialog never blocks a test run.
void StartWatchdog(int seconds, const char* what);

// Polls `condition` until it holds or `timeout` passes; returns the last result.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The visible top-level window of thread `threadId` whose caption is the dialog's.
HWND FindDialog(DWORD threadId);

// Calls `activeLogin` on the calling thread; meanwhile `probe` runs on a second thread
// with the dialog's window once it is visible (null if none appeared in time). Whatever
// the probe leaves open is closed afterwards, so a failed check never strands the call.
void RunDialog(ActiveLoginFn activeLogin, const std::function<void(HWND dialog)>& probe);

// A pixel of the screen, read from the screen DC.
COLORREF ScreenPixel(int x, int y);

// A copy of a rectangle of the screen, taken at once (one read instead of one per pixel).
class ScreenCopy {
 public:
  explicit ScreenCopy(const RECT& area);
  // (x, y) relative to the area's top-left corner.
  COLORREF At(int x, int y) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;  // 0x00RRGGBB, rows top-down
};
// The dialog's client area as it is on the screen now.
ScreenCopy CopyClient(HWND dialog);
// A pixel at (x, y) of the dialog's client area.
COLORREF ClientPixel(HWND dialog, int x, int y);
std::string ColorText(COLORREF c);

// Real input: moves the pointer to (x, y) of the dialog's client area, exact to the pixel.
void MoveMouseToClient(HWND dialog, int x, int y);
// Types one character as Unicode input to the focused window.
void TypeChar(wchar_t ch);

}  // namespace loginhost
