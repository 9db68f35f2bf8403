// Time, waiting for conditions, and the watchdog.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "TestTime.h"
#include "WinHarness.h"

namespace qztest {

double NowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

namespace {
// Wide: the toolkit's edit boxes are subclassed with the wide procedures, and an ANSI
// pump would hand them a typed double-byte character as two converted bytes.
void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const double deadline = NowMs() + Scaled(timeoutMs);
  for (;;) {
    PumpPending();
    if (condition()) return true;
    if (NowMs() >= deadline) return condition();
    // A short poll interval that also wakes on this thread's own messages.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  }
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  const double deadline = NowMs() + Scaled(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (NowMs() >= deadline) return condition();
    Sleep(2);
  }
}

struct Watchdog::Step {
  std::mutex mutex;
  std::string text;
};

namespace {
// The message every give-up prints, then the backtraces when asked for, then the end. It
// allocates nothing: a stuck thread may hold the heap.
[[noreturn]] void EndStuckProcess(const char* message) {
  std::fprintf(stderr, "\n%s\n", message);
  std::fflush(stderr);
  std::fflush(stdout);
  const char* backtrace = std::getenv("QZ_HANG_BACKTRACE");
  if (backtrace && *backtrace && std::strcmp(backtrace, "0") != 0) {
    if (!PrintBacktraces()) std::fprintf(stderr, "(no backtrace: winedbg could not be started)\n");
    std::fprintf(stderr, "%s\n", message);  // again, after the long backtrace
    std::fflush(stderr);
  }
  // A stuck dialog may hold the loader lock or a modal loop: end the process outright.
  TerminateProcess(GetCurrentProcess(), 3);
  for (;;) Sleep(INFINITE);
}
}  // namespace

Watchdog::Watchdog(DWORD deadlineMs, std::string what)
    : step_(std::make_shared<Step>()), cancel_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  HANDLE cancel = cancel_.get();
  deadlineMs = Scaled(deadlineMs);
  thread_ = std::thread([cancel, deadlineMs, what = std::move(what), step = step_] {
    if (WaitForSingleObject(cancel, deadlineMs) == WAIT_OBJECT_0) return;
    char waiting[512] = "";
    {
      std::lock_guard<std::mutex> lock(step->mutex);
      if (!step->text.empty()) std::snprintf(waiting, sizeof waiting, " (it was waiting for %s)", step->text.c_str());
    }
    char message[1024];
    std::snprintf(message, sizeof message, "WATCHDOG: '%s' did not finish within %lu ms; failing the test%s",
                  what.c_str(), static_cast<unsigned long>(deadlineMs), waiting);
    EndStuckProcess(message);
  });
}

void Watchdog::Waiting(std::string step) {
  std::lock_guard<std::mutex> lock(step_->mutex);
  step_->text = std::move(step);
}

Watchdog::~Watchdog() {
  SetEvent(cancel_.get());
  if (thread_.joinable()) thread_.join();
}

void GiveUp(const std::string& who, const std::string& what) {
  char message[1024];
  std::snprintf(message, sizeof message, "%s: gave up waiting for %s", who.c_str(), what.c_str());
  EndStuckProcess(message);
}

bool PrintBacktraces() {
  // winedbg attached to this process by its id, its commands read from a file.
  char dir[MAX_PATH], commands[MAX_PATH];
  if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "qzb", 0, commands)) return false;
  {
    UniqueFile file(CreateFileA(commands, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    const char text[] = "bt all\ndetach\nquit\n";
    DWORD written = 0;
    WriteFile(file.get(), text, sizeof text - 1, &written, nullptr);
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  bool started = false;
  {
    UniqueFile input(CreateFileA(commands, GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input.get();
    si.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    char command[64];
    std::snprintf(command, sizeof command, "winedbg.exe %lu", static_cast<unsigned long>(GetCurrentProcessId()));
    PROCESS_INFORMATION pi{};
    started = input && CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    if (started) {
      UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
      if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 1);
    }
  }
  DeleteFileA(commands);
  return started;
}

}  // namespace qztest
