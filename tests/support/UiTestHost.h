// Test host for the login dialog under Wine: loads the library, runs ActiveLogin on a
// thread of its own (optionally with a host window that is active at the call), and finds
// the dialog and its message boxes; typing, clicking, screen pixels and the watchdog come
// from WinHarness.h. Windows-only.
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
#include <functional>
#include <string>
#include <thread>

#include "GbkTexts.h"
#include "TestHandles.h"
#include "WinHarness.h"

namespace qztest {

// ---- paths ---------------------------------------------------------------------------

// "/unix/path" (as CMake writes it) -> "Z:\unix\path"; Windows paths pass unchanged.
std::string ToWindowsPath(const std::string& path);
// Directory of the running test executable, with a trailing backslash.
std::string ExeDirectory();
bool FileExists(const std::string& path);

// ---- the library under test ----------------------------------------------------------

// Path of QZUserSysLogin.dll as built (empty when the build has no such target).
std::string LoginDllPath();
// Path of the same library built with its own heap counted (empty when the build has none).
std::string CountedLoginDllPath();

// The login library (or a variant of it), loaded by full path for the object's life.
// `path` may be a Unix path as CMake writes it.
class LoginLibrary {
 public:
  explicit LoginLibrary(const std::string& path = LoginDllPath());
  bool Loaded() const { return static_cast<bool>(module_); }
  explicit operator bool() const { return Loaded(); }
  // The module handle; null when it did not load.
  HMODULE get() const { return module_.get(); }
  const std::string& Error() const { return error_; }
  // The export; null when missing.
  using ActiveLoginFn = void(__stdcall*)();
  ActiveLoginFn ActiveLogin() const { return active_login_; }
  // Bytes the library's own code holds (allocated, not yet freed); -1 unless this is the
  // counted build (CountedLoginDllPath).
  long long HeapLive() const { return heap_live_ ? heap_live_() : -1; }

 private:
  UniqueModule module_;
  ActiveLoginFn active_login_ = nullptr;
  long long(__stdcall* heap_live_)() = nullptr;
  std::string error_;
};

// The COM apartment a host's thread is in when it calls.
enum class HostApartment { kNone, kSingleThreaded, kMultithreaded };

struct SessionOptions {
  // Create, show and activate a top-level host window on the calling thread before the call.
  bool hostWindow = true;
  std::string hostTitle = "qz test host";
  // The session's thread enters this apartment before the call, as a host that uses COM
  // itself has it, and stays in it, taking its messages, until the session ends.
  HostApartment apartment = HostApartment::kNone;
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
  // The session thread's DPI awareness (0 unaware, 1 system, 2 per monitor; -1 where the
  // system has none) just before the call and right after it returned. QZ_TEST_HOST=unaware
  // (DpiAwareness.h) sets the thread unaware first, as an undeclared host's thread is.
  int AwarenessBefore() const { return awareness_before_.load(); }
  int AwarenessAfter() const { return awareness_after_.load(); }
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
  std::atomic<int> awareness_before_{-1};
  std::atomic<int> awareness_after_{-1};
  std::atomic<bool> host_enabled_after_{false};
  std::atomic<bool> host_active_after_{false};
  std::atomic<bool> leave_{false};
  std::thread thread_;
};

// ActiveLogin called on the calling thread, as a host calls it; meanwhile `probe` runs on
// a second thread with the visible dialog (null when none appeared before the call
// returned or in time). Whatever the probe leaves up is closed afterwards, so a failed
// check never strands the call.
// The calling thread is made the host QZ_TEST_HOST asks for first (DpiAwareness.h).
void RunDialogOnThisThread(LoginLibrary::ActiveLoginFn activeLogin, const std::function<void(HWND dialog)>& probe);
// False once a call of RunDialogOnThisThread found the calling thread's DPI awareness changed
// by the call (or could not make it the host asked for); it says which on stderr.
bool HostThreadsKeptTheirAwareness();

// Asks the login dialog of thread `threadId` to end (its message box first, when one is
// up), again every 200 ms, until `ended` holds; false when it still did not after
// `timeoutMs`.
bool CloseDialogUntil(DWORD threadId, const std::function<bool()>& ended, DWORD timeoutMs = 15000);

// ---- the system --------------------------------------------------------------------

// The system code page the Wine prefix the test runs in was made for: QZ_EXPECT_CODEPAGE
// in a locale prefix (tests/login/make_test_prefix.sh), else 936, the build's prefix's.
UINT ExpectedCodePage();

// ---- windows -------------------------------------------------------------------------

// 8-bit title of a window (system code page). GetWindowTextA: a window of another thread
// is asked with WM_GETTEXT, so that thread must be running its message loop.
std::string WindowTextA(HWND hwnd);
// The title as the user reads it (GetWindowTextW), asked the same way.
std::wstring WindowTextW(HWND hwnd);
std::string ClassNameOf(HWND hwnd);
// Visible top-level login window ("用户登陆", compared as UTF-16, so on a system of any code
// page) of a thread (0: any thread); null if none.
// Reads titles without sending a message: the window's thread may be blocked on us.
HWND FindLoginDialog(DWORD threadId = 0);
// A visible message box (#32770) whose owner, or an owner up its chain, is `owner`.
HWND FindOwnedMessageBox(HWND owner);
HWND WaitForOwnedMessageBox(HWND owner, DWORD timeoutMs = 10000);
// Bounds of a child window in its parent's client coordinates.
RECT BoundsInParent(HWND child);
// The text of a message box (its static control 0xFFFF), as the user reads it.
std::wstring MessageBoxText(HWND box);
// Dismisses a message box with its OK button and waits until it is gone.
bool DismissMessageBox(HWND box, DWORD timeoutMs = 10000);
// The n-th (0-based) visible child EDIT of the login window in tab order (0: user name).
HWND EditBox(HWND dialog, int index);
// Where an image button of the dialog draws a picture of `size` within its `bounds`: a
// captioned one at the top, centred across; one without a caption centred both ways.
inline RECT ButtonImagePlace(const RECT& bounds, SIZE size, bool captioned) {
  const int x = bounds.left + (bounds.right - bounds.left - size.cx) / 2;
  const int y = captioned ? bounds.top : bounds.top + (bounds.bottom - bounds.top - size.cy) / 2;
  return RECT{x, y, x + size.cx, y + size.cy};
}
// Text of an edit box as 8-bit bytes (WM_GETTEXT, A).
std::string EditTextA(HWND edit);

// ---- a window of the test's own -----------------------------------------------------

// A plain visible top-level window on the calling thread (for foreground switches); a
// Unicode window, so a wide title keeps every character on any system.
UniqueWindow CreatePlainWindow(const std::wstring& title, int x, int y, int w, int h);
// The same with an ASCII title.
UniqueWindow CreatePlainWindow(const std::string& title, int x, int y, int w, int h);
// A shown pop-up of the calling thread at `bounds` (screen coordinates), filled with `fill`.
UniqueWindow CreateFilledPopup(const RECT& bounds, COLORREF fill, DWORD exStyle = 0);

}  // namespace qztest
