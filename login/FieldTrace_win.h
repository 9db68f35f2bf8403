// The trace for the field: one line per event of a call, through OutputDebugStringW, each
// starting "QZUserSysLogin: " (what DebugView, a debugger or Wine's +debugstr channel shows).
// It tells support what the dialog did, never what the user typed: no user name, no password,
// not their lengths; of the post only its status, error, byte count, time and redirects, never
// the URL's or the answer's text. Costs next to nothing while no debugger listens; a line that
// cannot be formed is dropped. Windows-only.
#pragma once

#include <windows.h>

#include "net/HttpComm.h"

namespace fieldtrace {

// The export was entered: the library's version, its bitness and the calling thread's DPI
// awareness as the host left it (forms::ThreadDpiAwareness: -1 none, 0, 1, 2).
void CallStarted(int hostDpiAwareness) noexcept;
// The dialog is about to become visible: its window size and the resolution it is laid out for.
void DialogShown(int width, int height, int dpi) noexcept;
// The login post is over.
void PostEnded(const net::PostOutcome& outcome) noexcept;
// A companion link: where the companion was loaded from (`module`, null when it was found
// nowhere) and whether `entry` is there, said just before it runs.
void CompanionLaunch(HMODULE module, const char* entry, bool entryFound) noexcept;
// What ended the dialog: a control, a key, the foreground watch, a quit, a close from outside.
void DialogEnded(const char* how) noexcept;
// The export returns; `failed` when the dialog could not be made or failed while it ran.
void CallReturned(bool failed) noexcept;

}  // namespace fieldtrace
