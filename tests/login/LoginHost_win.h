// The login library's tests seen from a host program that calls ActiveLogin on its own
// thread, as a real host does: the dialog is inspected and ended from a second thread
// meanwhile, and the host has windows of its own. Loading the library, finding the
// dialog, waiting, input, screen pixels and the watchdog come from the shared harness
// (UiTestHost.h); the names below the line keep the benchmark's view of them. Windows-only.
#pragma once

#include "UiTestHost.h"

#include <functional>
#include <string>

namespace loginhost {

using ActiveLoginFn = qztest::LoginLibrary::ActiveLoginFn;

// Owns a window made by the host (not the library's).
class HostWindow {
 public:
  // A plain pop-up filled with `color`, at `bounds` (screen coordinates), shown.
  HostWindow(const RECT& bounds, COLORREF color, DWORD exStyle = 0);
  HWND get() const { return hwnd_.get(); }

 private:
  qztest::UniqueWindow hwnd_;
};

// Calls `activeLogin` on the calling thread; meanwhile `probe` runs on a second thread
// with the dialog's window once it is visible (null if none appeared in time). Whatever
// the probe leaves open is closed afterwards, so a failed check never strands the call.
void RunDialog(ActiveLoginFn activeLogin, const std::function<void(HWND dialog)>& probe);

// ---- the benchmark's names for shared helpers ------------------------------------------

inline constexpr const char* kDialogCaption = qztest::gbk::kLoginCaption;
using Library = qztest::LoginLibrary;
inline std::string WinePath(const std::string& path) { return qztest::ToWindowsPath(path); }
inline HWND FindDialog(DWORD threadId) { return qztest::FindLoginDialog(threadId); }
using qztest::ClientPixel;
// A watchdog for the rest of the process.
inline void StartWatchdog(int seconds, const char* what) {
  static qztest::Watchdog dog(static_cast<DWORD>(seconds) * 1000, what);
}

}  // namespace loginhost
