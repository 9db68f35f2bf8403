// The Windows test harness every UI test program shares: waiting (with and without a
// message pump), the watchdog, real input through SendInput, and reading the screen.
// Windows-only. UiTestHost.h adds the login library and its dialog on top of this.
//
// Input under Wine, as these helpers do it:
// - pointer moves are absolute and checked to land on the exact pixel; button events
//   repeat that position explicitly (one without a position may land where an older
//   move report said);
// - each typed character and each key (a chord: as one) is sent on its own and, when the
//   focus is on the calling thread, handled before the next is sent, so nothing (a late
//   focus change) comes between.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestHandles.h"

namespace qztest {

// ---- time, waiting, watchdog -------------------------------------------------------

// Milliseconds from an arbitrary origin, high resolution, comparable across threads.
double NowMs();

// Polls `condition` until it holds or `timeoutMs` passed; pumps the calling thread's
// messages in between so windows of this thread stay alive. True when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// Polls `condition` without touching the calling thread's messages: for a condition
// another thread makes true while this one must not handle its own windows' messages.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// Fails the process (message on stderr, exit code 3) unless destroyed before `deadlineMs`.
// Nest freely: one per process in main and one per test is the usual pattern. Waiting()
// names the step in progress, so the message says what was waited for. With
// QZ_HANG_BACKTRACE set, the backtraces of the process's threads follow the message.
class Watchdog {
 public:
  Watchdog(DWORD deadlineMs, std::string what);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void Waiting(std::string step);

 private:
  struct Step;
  std::shared_ptr<Step> step_;
  UniqueKernelHandle cancel_;
  std::thread thread_;
};

// Ends the process at once with exit code 3, after "`who`: gave up waiting for `what`" on
// stderr (and the threads' backtraces, as the watchdog's): for a wait whose failure would
// otherwise leave a stuck dialog to the process's last watchdog.
[[noreturn]] void GiveUp(const std::string& who, const std::string& what);

// Prints the backtrace of every thread of this process to stderr through Wine's debugger
// (winedbg attached to the process); false when it could not be started (not under Wine).
bool PrintBacktraces();

// Under Wine, the threads of a process draw through one shared X connection. The first use
// of an X extension on it is a round trip: the process's first colour-keyed layered window
// (the dialog) makes the first X shape, the first cursor set makes the first XFIXES request.
// Should another thread read the screen (GetPixel, BitBlt from the screen) at that moment
// while the X server reports one of the errors Wine ignores (the edit boxes' drawing makes
// some), both threads stay waiting in libX11 for good (tests/notes/wine-x11-deadlock).
// Showing a small colour-keyed layered pop-up of the calling thread under the pointer until
// it is drawn and has set its cursor makes both first uses while no other thread is in X.
// Once per process (LoginLibrary calls it); QZ_NO_X_PRIMER=1 leaves it out
// (tools/stress.sh shows the hang that way). True when both were seen done.
bool PrimeXExtensions();

// ---- input ---------------------------------------------------------------------------

// One virtual key down or up.
void Key(WORD vk, bool up);
// Keys pressed in order and released in reverse order: {VK_SHIFT, VK_TAB} is Shift+Tab.
void PressChord(std::initializer_list<WORD> keys);
// Virtual key down and up, with Ctrl held when asked.
void PressKey(WORD vk, bool ctrl = false);
// Each character as KEYEVENTF_UNICODE down/up (reaches the focused window as WM_CHAR).
void TypeText(const std::wstring& text);

// Absolute pointer move to a screen point; true when the cursor landed exactly there.
// Waits (pumping this thread's messages) for the cursor, then lets the move be handled.
bool MoveMouseTo(POINT screen);
// The same to the point (x, y) of `hwnd`'s client area.
bool MoveMouseTo(HWND hwnd, int x, int y);
// Button events (MOUSEEVENTF_LEFTDOWN etc.) at the position of the last move, in one
// SendInput call: {LEFTDOWN, LEFTUP, LEFTDOWN, LEFTUP} is a double click.
void MouseButtons(std::initializer_list<DWORD> buttonFlags);
inline void MouseButton(DWORD buttonFlag) { MouseButtons({buttonFlag}); }
// Move there, then left press and release.
bool ClickAt(HWND hwnd, int x, int y);

// Puts 8-bit text (CF_TEXT) on the clipboard.
bool SetClipboardTextA(const std::string& text);
// Brings `hwnd` to the front from this thread and waits until it is the foreground window.
bool BringToFront(HWND hwnd, DWORD timeoutMs = 5000);
// Focus of a thread (GetGUIThreadInfo).
HWND FocusOfThread(DWORD threadId);

// ---- screen ----------------------------------------------------------------------------

// The client rectangle of `hwnd` in screen coordinates.
RECT ClientRectOnScreen(HWND hwnd);

// A copy of a screen rectangle, taken at once (one read instead of one per pixel),
// 0x00RRGGBB per pixel.
class ScreenShot {
 public:
  static ScreenShot Take(const RECT& screenRect);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGB of the pixel at (x, y) relative to the rectangle's top-left corner.
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // The same pixel as a GDI COLORREF.
  COLORREF ColorAt(int x, int y) const;
  // Writes a 24-bit BMP file.
  bool SaveBmp(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};
// A rectangle of `hwnd`'s client area on screen.
ScreenShot TakeClientShot(HWND hwnd, const RECT& clientRect);
// All of `hwnd`'s client area on screen.
ScreenShot TakeClientShot(HWND hwnd);
inline uint8_t R(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
inline uint8_t G(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
inline uint8_t B(uint32_t rgb) { return static_cast<uint8_t>(rgb); }
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

// One pixel of the screen, and one of `hwnd`'s client area, as COLORREF.
COLORREF ScreenPixel(int x, int y);
COLORREF ClientPixel(HWND hwnd, int x, int y);
// "(r, g, b)", for failure messages.
std::string ColorText(COLORREF color);

}  // namespace qztest
