// Figures of the login library as a host meets them: the time from the ActiveLogin call to
// the painted, visible dialog, against a bare layered pop-up of the same size shown by this
// host in the same run. Prints figures only (tools/bench.sh reports the DLL's size).
//
// The screen is watched by a second process (this program, run with --probe), never by a
// second thread of this one: under Wine, a thread reading the screen while the dialog's
// thread makes its first use of an X extension can leave both waiting in libX11 for good
// (tests/notes/wine-x11-deadlock). The probe answers through a pipe; both windows are timed
// the same way.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UiTestHost.h"

using namespace qztest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 15;  // a busy 2-core machine needs many runs for a steady median

// The dialog's own drawing, not just its window: the title band black at (100, 15) and the
// light body at (10, 100). A window shown before its first paint is all black here, so the
// title pixel alone would stop the clock at the show, before anything was painted.
bool LooksPainted(HWND window) {
  if (ClientPixel(window, 100, 15) != RGB(0, 0, 0)) return false;
  const COLORREF body = ClientPixel(window, 10, 100);
  return GetRValue(body) >= 200 && GetGValue(body) >= 200 && GetBValue(body) >= 200;
}

// The probe process: for each thread id read from its input, polls every millisecond for
// that thread's visible dialog-sized window and its painting (20 s at most), and answers
// whether it was painted and which window it found.
struct ProbeAnswer {
  uint32_t painted;
  uint64_t window;
};

bool ReadAll(HANDLE h, void* data, DWORD size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    DWORD got = 0;
    if (!ReadFile(h, bytes, size, &got, nullptr) || got == 0) return false;
    bytes += got;
    size -= got;
  }
  return true;
}

bool WriteAll(HANDLE h, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(h, data, size, &written, nullptr) && written == size;
}

int RunProbe() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD thread = 0;
  while (ReadAll(in, &thread, sizeof thread)) {
    HWND found = nullptr;
    bool painted = false;
    // Thread 0 is a ping: the answer comes at once.
    const auto deadline = Clock::now() + std::chrono::seconds(thread ? 20 : 0);
    while (thread && Clock::now() < deadline) {
      found = FindLoginDialog(thread);
      if (found && (painted = LooksPainted(found))) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const ProbeAnswer answer{painted ? 1u : 0u, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(found))};
    if (!WriteAll(out, &answer, sizeof answer)) break;
  }
  return 0;
}

// This program again, as the probe, with a pipe each way.
class Probe {
 public:
  bool Start() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, toChild = nullptr, fromChild = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &toChild, &inherit, 0)) return false;
    UniqueKernelHandle childInOwner(childIn);
    to_child_.reset(toChild);
    if (!CreatePipe(&fromChild, &childOut, &inherit, 0)) return false;
    UniqueKernelHandle childOutOwner(childOut);
    from_child_.reset(fromChild);
    SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
    char path[MAX_PATH * 2] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string command = std::string("\"") + path + "\" --probe";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = childIn;
    si.hStdOutput = childOut;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return false;
    process_.reset(pi.hProcess);
    UniqueKernelHandle thread(pi.hThread);
    ProbeAnswer ping{};
    return Ask(0) && Answer(ping);  // running and listening before the first measurement
  }
  // Asks for a window of thread `thread`; Answer() waits for the reply.
  bool Ask(DWORD thread) { return WriteAll(to_child_.get(), &thread, sizeof thread); }
  bool Answer(ProbeAnswer& answer) { return ReadAll(from_child_.get(), &answer, sizeof answer); }

 private:
  UniqueKernelHandle to_child_, from_child_, process_;
};

// Time from `start` until the dialog-sized window of this thread is visible and painted, as
// the probe sees it. `what` names the window; a window that does not show, paint or end
// within 30 s ends the benchmark, saying which of these it waited for.
double MillisToPainted(Probe& probe, const std::string& what, const std::function<void()>& start,
                       const std::function<void(HWND)>& end) {
  Watchdog dog(30000, "login_bench, " + what);
  dog.Waiting(what + " to be visible and painted");
  const DWORD caller = GetCurrentThreadId();
  double ms = -1;
  Clock::time_point t0;
  std::atomic<bool> asked{false};
  std::thread watcher([&] {
    const bool sent = probe.Ask(caller);
    asked = true;
    ProbeAnswer answer{};
    if (!sent || !probe.Answer(answer)) {
      dog.Waiting(what + ": the probe process did not answer");
      return;
    }
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    HWND found = reinterpret_cast<HWND>(static_cast<uintptr_t>(answer.window));
    if (!found) {
      dog.Waiting(what + " to be visible (none appeared in 20 s)");
      return;
    }
    dog.Waiting(answer.painted ? "the call to return after WM_CLOSE to " + what
                               : "the call to return after WM_CLOSE to " + what + ", never painted in 20 s");
    end(found);
  });
  while (!asked.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the probe is polling by now
  t0 = Clock::now();
  start();
  watcher.join();
  return ms;
}

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT band{0, 0, 320, 40}, body{0, 40, 320, 180};
      FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      HBRUSH light = CreateSolidBrush(RGB(246, 246, 246));
      FillRect(dc, &body, light);
      DeleteObject(light);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The least a host could do for the same window: a layered, topmost pop-up of 320 x 180
// with the same colour key, centred, painted with a black band over a light body (what
// LooksPainted checks), in its own loop until closed.
void ShowBarePopup() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QzBenchBarePopup";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - 320) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 180) / 2;
  HWND hwnd = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOPMOST, wc.lpszClassName, gbk::kLoginCaption, WS_POPUP, x, y,
                              320, 180, nullptr, nullptr, wc.hInstance, nullptr);
  SetLayeredWindowAttributes(hwnd, RGB(255, 0, 255), 0, LWA_COLORKEY);
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0 && got != -1) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) return RunProbe();
  // Each window has its own 30 s watchdog (MillisToPainted); this one only covers the rest.
  Watchdog dog(240000, "login benchmark");
  LoginLibrary dll;
  const LoginLibrary::ActiveLoginFn entry = dll.ActiveLogin();
  if (!entry) {
    std::printf("cannot load ActiveLogin: %s\n", dll.Error().c_str());
    return 1;
  }
  Probe probe;
  bool started = false;
  {
    Watchdog starting(30000, "login_bench, the probe process to start");
    started = probe.Start();
  }
  if (!started) {
    std::printf("cannot start the probe process (error %lu)\n", GetLastError());
    return 1;
  }
  auto closeIt = [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); };
  std::vector<double> login, bare;
  for (int i = 0; i < kRuns; ++i) {
    // Alternate, so that a slow phase of the machine hits both alike.
    login.push_back(MillisToPainted(probe, "login dialog " + std::to_string(i + 1), [&] { entry(); }, closeIt));
    bare.push_back(MillisToPainted(probe, "bare pop-up " + std::to_string(i + 1), ShowBarePopup, closeIt));
  }
  const double l = Median(login), b = Median(bare);
  std::printf("runs %d\n", kRuns);
  std::printf("login_dialog_to_painted_ms_median %.1f (min %.1f, max %.1f)\n", l,
              *std::min_element(login.begin(), login.end()), *std::max_element(login.begin(), login.end()));
  std::printf("bare_popup_to_painted_ms_median %.1f (min %.1f, max %.1f)\n", b,
              *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
  std::printf("ratio_login_to_bare %.2f (goal <= 2)\n", b > 0 ? l / b : 0.0);
  return 0;
}
