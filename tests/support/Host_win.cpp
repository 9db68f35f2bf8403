// Paths, the library under test and the dialog session.
#include "UiTestHost.h"

#include <objbase.h>

#include <cstdio>
#include <utility>

#include "DpiAwareness.h"
#include "base/ScopeExit.h"

namespace qztest {

std::string ToWindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:" + path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string ExeDirectory() {
  char buf[MAX_PATH * 2] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string path(buf, n);
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string LoginDllPath() {
#ifdef QZ_LOGIN_DLL
  return ToWindowsPath(QZ_LOGIN_DLL);
#else
  return {};
#endif
}

std::string CountedLoginDllPath() {
#ifdef QZ_LOGIN_COUNTED_DLL
  return ToWindowsPath(QZ_LOGIN_COUNTED_DLL);
#else
  return {};
#endif
}

LoginLibrary::LoginLibrary(const std::string& path) {
  // The process's first uses of X extensions made now, before any thread of the test reads
  // the screen while a dialog starts (a deadlock of Wine's X connection otherwise:
  // WinHarness.h).
  PrimeXExtensions();
  if (path.empty()) {
    error_ = "this build has no QZUserSysLogin target";
    return;
  }
  const std::string windowsPath = ToWindowsPath(path);
  module_.reset(LoadLibraryA(windowsPath.c_str()));
  if (!module_) {
    error_ = "cannot load " + windowsPath + " (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  active_login_ = reinterpret_cast<ActiveLoginFn>(
      reinterpret_cast<void*>(GetProcAddress(module_.get(), "ActiveLogin")));
  if (!active_login_) error_ = "no ActiveLogin export in " + path;
  heap_live_ = reinterpret_cast<long long(__stdcall*)()>(
      reinterpret_cast<void*>(GetProcAddress(module_.get(), "LibraryHeapLive")));
}

DialogSession::DialogSession(const LoginLibrary& library, SessionOptions options) {
  LoginLibrary::ActiveLoginFn fn = library.ActiveLogin();
  if (!fn) {
    ended_ = true;
    return;
  }
  thread_ = std::thread([this, fn, options = std::move(options)] { Run(fn, options); });
  WaitUntil([this] { return thread_id_.load() != 0; }, 5000);
}

void DialogSession::Run(LoginLibrary::ActiveLoginFn fn, SessionOptions options) {
  // The host's thread as QZ_TEST_HOST asks (unaware: an undeclared program), before its window.
  if (!BecomeRequestedHost()) std::fprintf(stderr, "test host: the thread could not be set unaware\n");
  const bool inApartment =
      options.apartment != HostApartment::kNone &&
      SUCCEEDED(CoInitializeEx(nullptr, options.apartment == HostApartment::kSingleThreaded ? COINIT_APARTMENTTHREADED
                                                                                          : COINIT_MULTITHREADED));
  auto leaveApartment = base::ScopeExit([inApartment] {
    if (inApartment) CoUninitialize();
  });
  UniqueWindow host;
  if (options.hostWindow) {
    host = CreatePlainWindow(options.hostTitle, 60, 60, 360, 240);
    SetForegroundWindow(host.get());
    SetActiveWindow(host.get());
    WaitUntil([&] { return GetForegroundWindow() == host.get(); }, 3000);
  }
  host_ = host.get();
  thread_id_ = GetCurrentThreadId();
  started_at_ms_ = NowMs();
  awareness_before_ = ThreadAwareness();
  fn();
  ended_at_ms_ = NowMs();
  awareness_after_ = ThreadAwareness();
  if (host) {
    host_enabled_after_ = IsWindowEnabled(host.get()) != FALSE;
    host_active_after_ = GetActiveWindow() == host.get();
  }
  ended_ = true;
  // A host's thread goes on in its apartment after the call: kept so until the session ends.
  if (inApartment) WaitUntil([this] { return leave_.load(); }, 120000);
}

HWND DialogSession::WaitForDialog(DWORD timeoutMs) {
  WaitUntil(
      [this] {
        dialog_ = FindLoginDialog(thread_id_.load());
        return dialog_ != nullptr || ended_.load();
      },
      timeoutMs);
  return dialog_;
}

bool DialogSession::WaitEnded(DWORD timeoutMs) {
  return WaitUntil([this] { return ended_.load(); }, timeoutMs);
}

DialogSession::~DialogSession() {
  if (!thread_.joinable()) return;
  leave_ = true;
  // A test that failed midway may leave a message box or the dialog up: dismiss and close.
  if (!CloseDialogUntil(thread_id_.load(), [this] { return ended_.load(); }))
    GiveUp("test host", "the login dialog to end on a close request (ActiveLogin did not return)");
  thread_.join();
}

bool CloseDialogUntil(DWORD threadId, const std::function<bool()>& ended, DWORD timeoutMs) {
  double last_request = 0;
  return WaitUntil(
      [&] {
        if (ended()) return true;
        if (NowMs() - last_request < 200) return false;
        last_request = NowMs();
        if (HWND dialog = FindLoginDialog(threadId)) {
          if (HWND box = FindOwnedMessageBox(dialog))
            PostMessageA(box, WM_COMMAND, IDOK, 0);
          else
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        return false;
      },
      timeoutMs);
}

namespace {
std::atomic<bool> g_awareness_changed{false};
}  // namespace

void RunDialogOnThisThread(LoginLibrary::ActiveLoginFn activeLogin, const std::function<void(HWND)>& probe) {
  const DWORD caller = GetCurrentThreadId();
  std::atomic<bool> returned{false};
  const bool host = BecomeRequestedHost();
  const int before = ThreadAwareness();
  std::thread prober([&] {
    PerMonitorScope measure;  // the probe sees the screen as it is
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = FindLoginDialog(caller)) != nullptr || returned.load(); });
    probe(dialog);
    // A dialog that does not end is a stuck host thread: said now, not at the last watchdog.
    if (!CloseDialogUntil(caller, [&] { return returned.load(); }))
      GiveUp("test host", "the login dialog to end on a close request (ActiveLogin did not return)");
  });
  activeLogin();
  const int after = ThreadAwareness();
  returned = true;
  prober.join();
  // The host finds its thread as it left it.
  if (!host || after != before) {
    std::fprintf(stderr, "\ntest host: the calling thread's DPI awareness was %d before the call, %d after%s\n",
                 before, after, host ? "" : " (it could not be set unaware)");
    std::fflush(stderr);
    g_awareness_changed = true;
  }
}

bool HostThreadsKeptTheirAwareness() { return !g_awareness_changed.load(); }

}  // namespace qztest
