// The dialog's screen resolution, whatever the host thread declares: Windows' mixed-mode DPI
// (Windows 10 1607 and later). The toolkit's work runs with the calling thread's DPI
// awareness context set to per-monitor aware (v2, else v1, which Wine 8 offers alone), and the
// host's context comes back on every way out; host code called while the dialog is up runs in
// the host's context again. Every call newer than Windows 7 is looked up at run time, so the
// import table gains none: where the system lacks them, the scopes do nothing and the dialog
// takes the system's resolution, as it always did. Windows-only.
#pragma once

#include <windows.h>

#include "base/WinHandles_win.h"

namespace forms {

// What a thread's outermost dialog scope keeps for that thread while it lives: the context
// it found (the host's). Each thread with a dialog scope open has its own, so any number of
// host threads can run dialogs at once. Internal to DpiContext_win.cpp.
struct ThreadDpiRecord {
  HANDLE host_context = nullptr;
};

// Sets the calling thread's DPI awareness context to per-monitor aware for the scope's life
// and restores the one it found. The outermost scope of a thread remembers that one as the
// host's (see HostCodeScope) and, while it lives, has every thread message that a loop we
// do not own dispatches (a message box's, the system's) run in the host's context: the
// system switches contexts for a window's messages by itself, never for a thread message
// such as a timer's callback. Nests; cheap enough for a message box or a measurement.
class DialogDpiScope {
 public:
  DialogDpiScope();
  ~DialogDpiScope();
  DialogDpiScope(const DialogDpiScope&) = delete;
  DialogDpiScope& operator=(const DialogDpiScope&) = delete;

 private:
  HANDLE previous_ = nullptr;  // the context found, when one was set
  ThreadDpiRecord record_;     // the thread's own while this is its outermost scope
  bool listed_ = false;
  base::UniqueHook host_messages_;  // the thread's message filter, while outermost
};

// Host code runs here: inside a DialogDpiScope, sets the thread's context back to the one the
// outermost scope found (the host's), and restores the dialog's on leaving. Outside any
// dialog scope, or on a system without the calls, it does nothing; nor when `enter` is false.
class HostCodeScope {
 public:
  explicit HostCodeScope(bool enter = true);
  ~HostCodeScope();
  HostCodeScope(const HostCodeScope&) = delete;
  HostCodeScope& operator=(const HostCodeScope&) = delete;

 private:
  HANDLE previous_ = nullptr;
};

// The resolution (dots per inch, vertical) of the primary monitor as the calling thread's
// context sees it: the monitor's own in a per-monitor aware context, 96 in an unaware one;
// where the system has no per-monitor resolution, the screen's (LOGPIXELSY).
int PrimaryMonitorPixelsPerInch();

// The thread's DPI awareness as Windows numbers it (0 unaware, 1 system, 2 per monitor);
// -1 where the system has no DPI awareness contexts. For tests and diagnostics.
int ThreadDpiAwareness();

}  // namespace forms
