// Figures of the login library as a host meets them, each against the least a host could
// do for the same window:
//  - the same windows made by hand (ByHandLogin_win.cpp: plain Win32 calls, the pictures
//    decoded into bitmaps beforehand), the floor the library's cost is measured above;
//  - a bare layered pop-up of the same size shown by this program, a figure kept to follow
//    over time;
// for:
//  - the time from the ActiveLogin call to the painted, visible dialog, in this process, and
//    where that time goes (the call's phases, read from the library's benchmark build,
//    QZUserSysLoginPhased.dll: PhasedLogin_win.cpp);
//  - the first call in a fresh process: LoadLibrary + ActiveLogin to the painted dialog,
//    each run in a process of its own, against the first show of the windows by hand and
//    of a bare pop-up, each in a fresh process.
// Runs alternate (login, by hand, bare, login, by hand, bare...) so that a slow phase of
// the machine hits all alike; each ratio is printed with the spread of the rounds' own
// ratios. Prints figures only (tools/bench.sh reports the DLL's size).
//
// The screen is watched by a second process (this program, run with --probe), never by a
// second thread of this one: under Wine, a thread reading the screen while the dialog's
// thread makes its first use of an X extension can leave both waiting in libX11 for good
// (tests/notes/wine-x11-deadlock). The probe answers through a pipe; every window is timed
// the same way.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ByHandLogin_win.h"
#include "UiTestHost.h"

using namespace qztest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 15;        // a busy 2-core machine needs many runs for a steady median
constexpr int kFirstCallRuns = 7;  // each a process of its own, so fewer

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

// This program again, run with `argument`, with a pipe each way.
class ChildProcess {
 public:
  bool Start(const char* argument) {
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
    std::string command = std::string("\"") + path + "\" " + argument;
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
    return true;
  }
  bool Write(const void* data, DWORD size) { return WriteAll(to_child_.get(), data, size); }
  bool Read(void* data, DWORD size) { return ReadAll(from_child_.get(), data, size); }
  bool Ended(DWORD timeoutMs) { return WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0; }

 private:
  UniqueKernelHandle to_child_, from_child_, process_;
};

// The probe process.
class Probe {
 public:
  bool Start() {
    ProbeAnswer ping{};
    return child_.Start("--probe") && Ask(0) && Answer(ping);  // listening before the first measurement
  }
  // Asks for a window of thread `thread`; Answer() waits for the reply.
  bool Ask(DWORD thread) { return child_.Write(&thread, sizeof thread); }
  bool Answer(ProbeAnswer& answer) { return child_.Read(&answer, sizeof answer); }

 private:
  ChildProcess child_;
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

LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double TicksToMs(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

// "name median (min a, max b)" of one series of runs.
void PrintSeries(const char* name, const std::vector<double>& runs) {
  std::printf("%s %.1f (min %.1f, max %.1f)\n", name, Median(runs), *std::min_element(runs.begin(), runs.end()),
              *std::max_element(runs.begin(), runs.end()));
}

// The ratio of two series' medians, and the spread of the rounds' own ratios; a goal of 0
// marks a figure followed over time, with no goal.
void PrintRatio(const char* name, const std::vector<double>& over, const std::vector<double>& under, double goal) {
  std::vector<double> rounds;
  for (size_t i = 0; i < over.size() && i < under.size(); ++i)
    if (under[i] > 0) rounds.push_back(over[i] / under[i]);
  const double median = Median(under) > 0 ? Median(over) / Median(under) : 0.0;
  char target[32] = "tracked";
  if (goal > 0) std::snprintf(target, sizeof target, goal * 10 == int(goal * 10) ? "goal <= %.1f" : "goal <= %.2f", goal);
  std::printf("%s %.2f (rounds %zu: median %.2f, min %.2f, max %.2f; %s)\n", name, median, rounds.size(),
              Median(rounds), rounds.empty() ? 0.0 : *std::min_element(rounds.begin(), rounds.end()),
              rounds.empty() ? 0.0 : *std::max_element(rounds.begin(), rounds.end()), target);
}

// ---- the first call in a fresh process ---------------------------------------------------

// What a fresh process shows first.
enum class FirstShow { kLogin, kByHand, kBare };
constexpr const char* kFirstShowArguments[] = {"--first-call", "--first-by-hand", "--first-bare"};
constexpr const char* kFirstShowNames[] = {"first login dialog ", "first windows by hand ", "first bare pop-up "};

// The child's side: tells its thread, waits for the go, then stamps the clock
// (QueryPerformanceCounter, one clock for every process), tells the stamp and loads the
// library and calls it, or makes the windows by hand, or shows the bare pop-up, until the
// window is closed. Nothing before the stamp touches a window (the pictures by hand are
// bitmaps made before it), so all start from the same fresh process.
int RunFirstCall(FirstShow what, int dpi) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  const DWORD thread = GetCurrentThreadId();
  char go = 0;
  if (!WriteAll(out, &thread, sizeof thread) || !ReadAll(in, &go, 1)) return 1;
  const bool login = what == FirstShow::kLogin;
  const std::string path = login ? ToWindowsPath(LoginDllPath()) : std::string();
  std::unique_ptr<bench::ByHandPictures> pictures;
  if (what == FirstShow::kByHand) {
    pictures = std::make_unique<bench::ByHandPictures>(dpi);
    if (!pictures->Ready()) return 3;
  }
  const LONGLONG start = Ticks();
  if (!WriteAll(out, &start, sizeof start)) return 1;
  if (what == FirstShow::kBare) {
    ShowBarePopup();
    return 0;
  }
  if (pictures) {
    bench::ShowByHandLogin(*pictures);
    return 0;
  }
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) return 2;
  auto entry = reinterpret_cast<LoginLibrary::ActiveLoginFn>(reinterpret_cast<void*>(GetProcAddress(library, "ActiveLogin")));
  if (entry) entry();
  FreeLibrary(library);
  return entry ? 0 : 2;
}

// The parent's side: one child run, timed from its stamp to the window painted as the probe
// sees it; the window is then closed and the child waited for (30 s at most each).
double FirstCallMillis(Probe& probe, FirstShow show, int dpi, int run) {
  const std::string what = kFirstShowNames[int(show)] + std::to_string(run);
  Watchdog dog(30000, "login_bench, " + what);
  dog.Waiting(what + ": its process to start");
  ChildProcess child;
  DWORD thread = 0;
  // The screen's resolution comes from here: the child asks nothing of the display before its stamp.
  const std::string argument = kFirstShowArguments[int(show)] + std::string(" ") + std::to_string(dpi);
  if (!child.Start(argument.c_str()) || !child.Read(&thread, sizeof thread))
    GiveUp("login_bench", what + ": its process to start");
  if (!probe.Ask(thread)) GiveUp("login_bench", what + ": the probe process to answer");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the probe is polling by now
  const char go = 1;
  LONGLONG start = 0;
  dog.Waiting(what + " to be visible and painted");
  if (!child.Write(&go, 1) || !child.Read(&start, sizeof start)) GiveUp("login_bench", what + ": its clock stamp");
  ProbeAnswer answer{};
  if (!probe.Answer(answer)) GiveUp("login_bench", what + ": the probe process to answer");
  const LONGLONG painted = Ticks();
  HWND found = reinterpret_cast<HWND>(static_cast<uintptr_t>(answer.window));
  if (!found || !answer.painted) GiveUp("login_bench", what + (found ? " to be painted (20 s)" : " to be visible (20 s)"));
  dog.Waiting("the process of " + what + " to end after WM_CLOSE");
  PostMessageA(found, WM_CLOSE, 0, 0);
  if (!child.Ended(30000)) GiveUp("login_bench", "the process of " + what + " to end after WM_CLOSE");
  return TicksToMs(painted - start);
}

// ---- where a call's time goes ------------------------------------------------------------

// The phases the library marks, in the order of callphase::Phase after Other.
constexpr const char* kPhaseNames[] = {"design", "pictures", "windows", "painting"};
constexpr int kMarkedPhases = 4;

class PhasedLibrary {
 public:
  PhasedLibrary() : library_(ToWindowsPath(QZ_LOGIN_PHASED_DLL)) {
    if (!library_) return;
    start_ = reinterpret_cast<void(__stdcall*)()>(reinterpret_cast<void*>(GetProcAddress(library_.get(), "PhaseClockStart")));
    read_ = reinterpret_cast<int(__stdcall*)(double*, int)>(
        reinterpret_cast<void*>(GetProcAddress(library_.get(), "PhaseClockRead")));
  }
  bool Ready() const { return library_.ActiveLogin() && start_ && read_; }
  std::string Error() const { return library_ ? "no phase clock exports" : library_.Error(); }
  // One call, timed to painted; `phases` gets the marked phases' milliseconds at that moment.
  double Run(Probe& probe, int run, std::vector<double>& phases) {
    start_();
    return MillisToPainted(probe, "phased login dialog " + std::to_string(run), [&] { library_.ActiveLogin()(); },
                           [&](HWND w) {
                             double ms[1 + kMarkedPhases] = {};
                             read_(ms, 1 + kMarkedPhases);
                             phases.assign(ms + 1, ms + 1 + kMarkedPhases);
                             PostMessageA(w, WM_CLOSE, 0, 0);
                           });
  }

 private:
  LoginLibrary library_;
  void(__stdcall* start_)() = nullptr;
  int(__stdcall* read_)(double*, int) = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) return RunProbe();
  for (FirstShow show : {FirstShow::kLogin, FirstShow::kByHand, FirstShow::kBare})
    if (argc > 1 && std::strcmp(argv[1], kFirstShowArguments[int(show)]) == 0)
      return RunFirstCall(show, argc > 2 ? std::atoi(argv[2]) : 96);
  // Each window has its own 30 s watchdog; this one only covers the rest.
  Watchdog dog(600000, "login benchmark");
  LoginLibrary dll;
  const LoginLibrary::ActiveLoginFn entry = dll.ActiveLogin();
  if (!entry) {
    std::printf("cannot load ActiveLogin: %s\n", dll.Error().c_str());
    return 1;
  }
  const bench::ByHandPictures pictures(bench::ByHandPictures::ScreenDpi());
  if (!pictures.Ready()) {
    std::printf("cannot read the dialog's pictures from %s\n", QZ_ASSETS_DIR);
    return 1;
  }
  PhasedLibrary phased;
  if (!phased.Ready()) {
    std::printf("cannot load the phased build of the library: %s\n", phased.Error().c_str());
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

  // In this process: the shipped library, the windows by hand, the bare pop-up and the
  // phased build, in turn.
  auto closeIt = [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); };
  std::vector<double> login, byHand, bare, phasedTotal, rest;
  std::vector<std::vector<double>> phases(kMarkedPhases);
  for (int i = 0; i < kRuns; ++i) {
    login.push_back(MillisToPainted(probe, "login dialog " + std::to_string(i + 1), [&] { entry(); }, closeIt));
    byHand.push_back(MillisToPainted(probe, "windows by hand " + std::to_string(i + 1),
                                     [&] { bench::ShowByHandLogin(pictures); }, closeIt));
    bare.push_back(MillisToPainted(probe, "bare pop-up " + std::to_string(i + 1), ShowBarePopup, closeIt));
    std::vector<double> split;
    const double total = phased.Run(probe, i + 1, split);
    phasedTotal.push_back(total);
    double marked = 0;
    for (int p = 0; p < kMarkedPhases; ++p) {
      phases[size_t(p)].push_back(split[size_t(p)]);
      marked += split[size_t(p)];
    }
    rest.push_back(total - marked);
  }
  std::printf("runs %d, alternating\n", kRuns);
  PrintSeries("login_dialog_to_painted_ms_median", login);
  PrintSeries("by_hand_to_painted_ms_median", byHand);
  PrintSeries("bare_popup_to_painted_ms_median", bare);
  PrintRatio("ratio_login_to_by_hand", login, byHand, 1.25);
  PrintRatio("ratio_login_to_bare", login, bare, 0);
  std::printf("phases of the call to painted (the library's phased build), medians over %d runs:\n", kRuns);
  PrintSeries("  phased_call_to_painted_ms_median", phasedTotal);
  for (int p = 0; p < kMarkedPhases; ++p)
    PrintSeries(("  phase_" + std::string(kPhaseNames[p]) + "_ms_median").c_str(), phases[size_t(p)]);
  PrintSeries("  phase_rest_ms_median", rest);

  // The first call in a fresh process, each run a process of its own.
  std::vector<double> firstLogin, firstByHand, firstBare;
  for (int i = 0; i < kFirstCallRuns; ++i) {
    firstLogin.push_back(FirstCallMillis(probe, FirstShow::kLogin, pictures.Dpi(), i + 1));
    firstByHand.push_back(FirstCallMillis(probe, FirstShow::kByHand, pictures.Dpi(), i + 1));
    firstBare.push_back(FirstCallMillis(probe, FirstShow::kBare, pictures.Dpi(), i + 1));
  }
  std::printf("first call in a fresh process (LoadLibrary + ActiveLogin), runs %d, alternating\n", kFirstCallRuns);
  PrintSeries("first_call_to_painted_ms_median", firstLogin);
  PrintSeries("by_hand_first_show_ms_median", firstByHand);
  PrintSeries("bare_popup_first_show_ms_median", firstBare);
  PrintRatio("ratio_first_call_to_by_hand_first_show", firstLogin, firstByHand, 1.5);
  PrintRatio("ratio_first_call_to_bare", firstLogin, firstBare, 2.0);
  return 0;
}
