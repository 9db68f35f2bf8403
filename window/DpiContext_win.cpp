#include "window/DpiContext_win.h"

#include "base/EntryLookup_win.h"
#include "base/ThreadState_win.h"
#include "base/WinHandles_win.h"

namespace forms {

namespace {

// The calls of Windows 10 1607 and later (user32) and of Windows 8.1 (shcore), by the
// shapes they have there; the build targets Windows 7, whose headers lack them.
using SetThreadContextFn = HANDLE(WINAPI*)(HANDLE);
using GetThreadContextFn = HANDLE(WINAPI*)();
using AwarenessOfContextFn = int(WINAPI*)(HANDLE);
using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

using base::LookUpEntry;

struct Calls {
  SetThreadContextFn setThreadContext = nullptr;
  GetThreadContextFn getThreadContext = nullptr;
  AwarenessOfContextFn awarenessOfContext = nullptr;
  DpiForMonitorFn dpiForMonitor = nullptr;

  void LookUp() {
    // user32 is imported by the library, so it is loaded.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    setThreadContext = LookUpEntry<SetThreadContextFn>(user32, "SetThreadDpiAwarenessContext");
    getThreadContext = LookUpEntry<GetThreadContextFn>(user32, "GetThreadDpiAwarenessContext");
    awarenessOfContext = LookUpEntry<AwarenessOfContextFn>(user32, "GetAwarenessFromDpiAwarenessContext");
    if (!setThreadContext || !getThreadContext) {
      // An older system: the scopes do nothing.
      setThreadContext = nullptr;
      getThreadContext = nullptr;
      return;
    }
    // Only where the contexts exist (Windows 10), where shcore is a system library of every
    // edition; from the system folder, and kept for the process's life like the other
    // libraries the library looks calls up in.
    dpiForMonitor = LookUpEntry<DpiForMonitorFn>(base::LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
  }
};

// Looked up once per process, on first use (not under the loader lock), and read-only
// afterwards; a thread arriving during the lookup waits for it. Not a guarded static: that
// would link the thread library into the DLL (runtime/RuntimeThreadSupport_win.cpp).
Calls g_calls;
INIT_ONCE g_calls_once = INIT_ONCE_STATIC_INIT;

const Calls& Dpi() {
  base::RunOnce(g_calls_once, [] { g_calls.LookUp(); });
  return g_calls;
}

// The record of this thread's outermost dialog scope, which lives on that scope's stack. Each
// thread has its own; one that ends inside a call takes its record with it, so no later
// thread, whatever its id, finds it.
base::ThreadSlot g_thread_record;

ThreadDpiRecord* RecordOfThisThread() { return static_cast<ThreadDpiRecord*>(g_thread_record.Get()); }

// The thread's message filter while a dialog scope is open: a loop that is not ours (a
// message box's, a menu's) offers it every message before dispatching it. A thread message
// (no window) is host code, a timer's callback say: it runs here, in the host's context,
// after any filter of the host's own has had its look, and the loop is told it was handled.
// Window messages go on untouched: the system gives each window procedure its window's
// context.
LRESULT CALLBACK HostThreadMessageFilter(int code, WPARAM wp, LPARAM lp) {
  const auto* msg = reinterpret_cast<const MSG*>(lp);
  if (code < 0 || !msg || msg->hwnd) return CallNextHookEx(nullptr, code, wp, lp);
  try {
    const HostCodeScope host;
    if (!CallNextHookEx(nullptr, code, wp, lp)) DispatchMessageW(msg);
  } catch (...) {
    // Nothing of ours throws here; whatever the host's code threw stops at this callback.
  }
  return TRUE;
}

}  // namespace

DialogDpiScope::DialogDpiScope() {
  const Calls& dpi = Dpi();
  if (!dpi.setThreadContext) return;
  // Wine 8 refuses v2; v1 gives the dialog's own windows the same resolution.
  previous_ = dpi.setThreadContext(kPerMonitorAwareV2);
  if (!previous_) previous_ = dpi.setThreadContext(kPerMonitorAware);
  if (RecordOfThisThread()) return;  // an inner scope: the outermost keeps the host's context
  // Where neither context was taken, the thread's own is what host code finds.
  record_.host_context = previous_ ? previous_ : dpi.getThreadContext();
  listed_ = g_thread_record.Set(&record_);
  // Without the filter (no hook to be had) only the loops' thread messages keep the
  // dialog's context; everything else holds.
  host_messages_.reset(SetWindowsHookExW(WH_MSGFILTER, HostThreadMessageFilter, nullptr, GetCurrentThreadId()));
}

DialogDpiScope::~DialogDpiScope() {
  host_messages_.reset();
  if (listed_) g_thread_record.Set(nullptr);
  if (previous_) Dpi().setThreadContext(previous_);
}

HostCodeScope::HostCodeScope(bool enter) {
  const Calls& dpi = Dpi();
  if (!enter || !dpi.setThreadContext) return;
  const ThreadDpiRecord* record = RecordOfThisThread();
  if (!record || !record->host_context) return;
  previous_ = dpi.setThreadContext(record->host_context);
}

HostCodeScope::~HostCodeScope() {
  if (previous_) Dpi().setThreadContext(previous_);
}

int PrimaryMonitorPixelsPerInch() {
  if (const auto dpiForMonitor = Dpi().dpiForMonitor) {
    // The primary monitor holds the screen's origin.
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0, y = 0;
    if (primary && SUCCEEDED(dpiForMonitor(primary, kEffectiveDpi, &x, &y)) && y > 0) return static_cast<int>(y);
  }
  const base::WindowDc screen(nullptr);
  return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
}

int ThreadDpiAwareness() {
  const Calls& dpi = Dpi();
  if (!dpi.getThreadContext || !dpi.awarenessOfContext) return -1;
  return dpi.awarenessOfContext(dpi.getThreadContext());
}

}  // namespace forms
