// Test host for the login dialog under Wine: loads the library, runs ActiveLogin on a
// thread of its own (optionally with a host window that is active at the call), finds the
// dialog and its message boxes, types and clicks with SendInput, reads screen pixels, and
// keeps every test process from hanging with a watchdog. Windows-only.
//
//   qztest::Watchdog dog(20000, "login by Enter");
//   qztest::LoginLibrary lib;                  // the DLL under test, by full path
//   qztest::DialogSession run(lib);             // host window + ActiveLogin on a thread
//   HWND dlg = run.WaitForDialog();
//   qztest::TypeText(L"alice");
//   ASSERT_TRUE(run.WaitEnded());
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GbkTexts.h"
#include "TestHandles.h"

namespace qztest {

// ---- time, waiting, watchdog -------------------------------------------------------

// Milliseconds from an arbitrary origin, high resolution, comparable across threads.
double NowMs();

// Polls `condition` until it holds or `timeoutMs` passed; pumps the calling thread's
// messages in between so windows of this thread stay alive. True when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// Fails the process (message on stderr, exit code 3) unless destroyed before `deadlineMs`.
// Nest freely: one per process in main and one per test is the usual pattern.
class Watchdog {
 public:
  Watchdog(DWORD deadlineMs, std::string what);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  UniqueKernelHandle cancel_;
  std::thread thread_;
};

// ---- paths ---------------------------------------------------------------------------

// "/unix/path" (as CMake writes it) -> "Z:\unix\path"; Windows paths pass unchanged.
std::string ToWindowsPath(const std::string& path);
// Directory of the running test executable, with a trailing backslash.
std::string ExeDirectory();
bool FileExists(const std::string& path);

// ---- the library under test ----------------------------------------------------------

// Path of QZUserSysLogin.dll as built (empty when the build has no such target).
std::string LoginDllPath();

// The login library, loaded by full path for the object's life.
class LoginLibrary {
 public:
  explicit LoginLibrary(const std::string& path = LoginDllPath());
  bool Loaded() const { return static_cast<bool>(module_); }
  const std::string& Error() const { return error_; }
  // The export; null when missing.
  using ActiveLoginFn = void(__stdcall*)();
  ActiveLoginFn ActiveLogin() const { return active_login_; }

 private:
  UniqueModule module_;
  ActiveLoginFn active_login_ = nullptr;
  std::string error_;
};

struct SessionOptions {
  // Create, show and activate a top-level host window on the calling thread before the call.
  bool hostWindow = true;
  std::string hostTitle = "qz test host";
};

// One call of ActiveLogin on a thread of its own. The destructor ends a dialog that is
// still up (close request) and joins the thread.
class DialogSession {
 public:
  explicit DialogSession(const LoginLibrary& library, SessionOptions options = {});
  ~DialogSession();
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  // The visible login window of this session's thread, waiting for it; null on time-out.
  HWND WaitForDialog(DWORD timeoutMs = 10000);
  // The login window as last found (may be destroyed by now).
  HWND Dialog() const { return dialog_; }
  // Waits until ActiveLogin has returned.
  bool WaitEnded(DWORD timeoutMs = 10000);
  bool Ended() const { return ended_.load(); }
  // NowMs() at the return of ActiveLogin.
  double EndedAtMs() const { return ended_at_ms_.load(); }
  // NowMs() just before the call.
  double StartedAtMs() const { return started_at_ms_.load(); }
  DWORD ThreadId() const { return thread_id_.load(); }
  HWND HostWindow() const { return host_.load(); }
  // Observed on the session thread right after ActiveLogin returned.
  bool HostEnabledAfter() const { return host_enabled_after_.load(); }
  bool HostActiveAfter() const { return host_active_after_.load(); }

 private:
  void Run(LoginLibrary::ActiveLoginFn fn, SessionOptions options);

  HWND dialog_ = nullptr;
  std::atomic<bool> ended_{false};
  std::atomic<double> ended_at_ms_{0};
  std::atomic<double> started_at_ms_{0};
  std::atomic<DWORD> thread_id_{0};
  std::atomic<HWND> host_{nullptr};
  std::atomic<bool> host_enabled_after_{false};
  std::atomic<bool> host_active_after_{false};
  std::thread thread_;
};

// ---- windows -------------------------------------------------------------------------

// 8-bit title of a window (system code page).
std::string WindowTextA(HWND hwnd);
std::string ClassNameOf(HWND hwnd);
// Visible top-level login window ("用户登陆") of a thread (0: any thread); null if none.
HWND FindLoginDialog(DWORD threadId = 0);
// A visible message box (#32770) whose owner, or an owner up its chain, is `owner`.
HWND FindOwnedMessageBox(HWND owner);
HWND WaitForOwnedMessageBox(HWND owner, DWORD timeoutMs = 10000);
// The text of a message box (its static control 0xFFFF).
std::string MessageBoxText(HWND box);
// Dismisses a message box with its OK button and waits until it is gone.
bool DismissMessageBox(HWND box, DWORD timeoutMs = 10000);
// The n-th (0-based) visible child EDIT of the login window in tab order (0: user name).
HWND EditBox(HWND dialog, int index);
// Text of an edit box as 8-bit bytes (WM_GETTEXT, A).
std::string EditTextA(HWND edit);
// The client rectangle of `hwnd` in screen coordinates.
RECT ClientRectOnScreen(HWND hwnd);

// ---- input ---------------------------------------------------------------------------

// Virtual key down and up, with Ctrl held when asked.
void PressKey(WORD vk, bool ctrl = false);
// Each character as KEYEVENTF_UNICODE down/up (reaches the focused window as WM_CHAR).
void TypeText(const std::wstring& text);
// Absolute pointer move to the point (x, y) of `hwnd`'s client area; true when the
// cursor landed exactly there.
bool MoveMouseTo(HWND hwnd, int x, int y);
// Move there, then left press and release.
bool ClickAt(HWND hwnd, int x, int y);
// Puts 8-bit text (CF_TEXT) on the clipboard.
bool SetClipboardTextA(const std::string& text);
// Brings `hwnd` to the front from this thread and waits until it is the foreground window.
bool BringToFront(HWND hwnd, DWORD timeoutMs = 5000);
// Focus of a thread (GetGUIThreadInfo).
HWND FocusOfThread(DWORD threadId);

// ---- screen ----------------------------------------------------------------------------

// A copy of a screen rectangle, 0x00RRGGBB per pixel.
class ScreenShot {
 public:
  static ScreenShot Take(const RECT& screenRect);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGB of the pixel at (x, y) relative to the rectangle's top-left corner.
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Writes a 24-bit BMP file.
  bool SaveBmp(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};
// A rectangle of `hwnd`'s client area on screen.
ScreenShot TakeClientShot(HWND hwnd, const RECT& clientRect);
inline uint8_t R(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
inline uint8_t G(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
inline uint8_t B(uint32_t rgb) { return static_cast<uint8_t>(rgb); }
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

// ---- a window of the test's own -----------------------------------------------------

// A plain visible top-level window on the calling thread (for foreground switches).
UniqueWindow CreatePlainWindow(const std::string& title, int x, int y, int w, int h);

}  // namespace qztest
