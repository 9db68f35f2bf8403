// Several host threads calling ActiveLogin at once, each with a dialog of its own, closed at
// random moments; and a host thread that ends itself inside a call. ctest runs this program
// under Wine's heap checks (WINEDEBUG=warn+heap) and fails it on any heap warning, so shared
// state of the library written by two threads at once shows here as a crash or a warning
// rather than as a rare corruption in a host.
//
//   login_threads_tests [--threads=N] [--rounds=R]   (defaults 6 and 100)
//
// Under emulation (QZ_TEST_TIME_SCALE above 1) each thread makes fewer rounds: the heap checks
// slow every allocation, and emulation slows them again.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DpiAwareness.h"
#include "TestTime.h"
#include "UiTestHost.h"

using namespace qztest;

namespace {

int g_threads = 6;
int g_rounds = 100;

LoginLibrary& Library() {
  static LoginLibrary dll;
  return dll;
}

// One host thread's calls, as the closing thread sees them.
struct HostThread {
  std::atomic<DWORD> id{0};
  std::atomic<int> returned{0};
  std::atomic<bool> done{false};
};

TEST(LoginThreads, ManyHostThreadsCallAtOnceEachWithItsOwnDialog) {
  ASSERT_TRUE(Library()) << Library().Error();
  const LoginLibrary::ActiveLoginFn entry = Library().ActiveLogin();
  ASSERT_NE(entry, nullptr);
  const DWORD calls = static_cast<DWORD>(g_threads * g_rounds);
  // Generous: every call ends within a few hundred milliseconds natively (the foreground
  // watch closes a dialog that another thread's dialog has pushed back), far slower under
  // the heap checks and in the emulated guest.
  Watchdog dog(Scaled<DWORD>(60000 + 3000 * calls), "login threads test");

  std::vector<HostThread> hosts(static_cast<size_t>(g_threads));
  std::vector<std::thread> threads;
  for (int t = 0; t < g_threads; ++t) {
    threads.emplace_back([&, t] {
      HostThread& host = hosts[static_cast<size_t>(t)];
      host.id = GetCurrentThreadId();
      std::minstd_rand random(static_cast<unsigned>(t * 7919 + 17));
      for (int round = 0; round < g_rounds; ++round) {
        Sleep(random() % 30);  // the threads' calls start at shifting moments
        entry();
        ++host.returned;
      }
      host.done = true;
    });
  }

  // The closing side: each dialog found gets a close request after 0-140 ms, by one of the
  // two ways a window is asked to close from outside.
  std::minstd_rand random(4242);
  struct Pending {
    HWND dialog = nullptr;
    double closeAt = 0;
  };
  std::vector<Pending> pending(hosts.size());
  const auto allDone = [&] {
    for (const HostThread& host : hosts)
      if (!host.done) return false;
    return true;
  };
  while (!allDone()) {
    for (size_t i = 0; i < hosts.size(); ++i) {
      const DWORD id = hosts[i].id;
      if (!id || hosts[i].done) continue;
      const HWND dialog = FindLoginDialog(id);
      Pending& p = pending[i];
      if (!dialog) continue;
      if (dialog != p.dialog) {
        p.dialog = dialog;
        p.closeAt = NowMs() + static_cast<double>(random() % 141);
      } else if (p.closeAt > 0 && NowMs() >= p.closeAt) {
        if (random() % 2)
          PostMessageW(dialog, WM_CLOSE, 0, 0);
        else
          PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        p.closeAt = NowMs() + 500;  // again, should this one be missed
      }
    }
    Sleep(5);
  }
  for (std::thread& thread : threads) thread.join();
  for (const HostThread& host : hosts) EXPECT_EQ(host.returned.load(), g_rounds);
}

// A host whose code ends its own thread from inside a call (a thread timer calling
// ExitThread while the dialog's loop runs). The thread's state in the library goes with it.
// Wine gives a dead thread's id to a new thread only after some hundreds of others, so the
// test makes short-lived threads until one has it: that heir, unaware where the dead thread
// was system aware, runs its own call, and its host code (a thread timer under the dialog)
// finds the heir's context, not the one the dead thread left behind. Then several threads
// call at once, as any host's would.
VOID CALLBACK EndThisThread(HWND, UINT, UINT_PTR, DWORD) { ExitThread(7); }

std::atomic<int> g_awareness_in_host_code{-2};
VOID CALLBACK RecordAwareness(HWND, UINT, UINT_PTR, DWORD) { g_awareness_in_host_code = ThreadAwareness(); }

// Runs ActiveLogin on the calling thread and closes its dialog once `closeWhen` holds (or
// after a while regardless), so the call always returns.
void CallAndCloseWhen(LoginLibrary::ActiveLoginFn entry, const std::function<bool()>& closeWhen) {
  std::atomic<bool> returned{false};
  const DWORD self = GetCurrentThreadId();
  std::thread closer([&] {
    WaitFor([&] { return FindLoginDialog(self) != nullptr && closeWhen(); }, Scaled<DWORD>(20000));
    CloseDialogUntil(self, [&] { return returned.load(); }, Scaled<DWORD>(20000));
  });
  entry();
  returned = true;
  closer.join();
}

// The host thread that ends inside its call: system aware, its timer ending it.
DWORD WINAPI DyingHost(void* entry) {
  SetThreadDpiContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2)));  // system aware
  SetTimer(nullptr, 0, 300, EndThisThread);
  reinterpret_cast<LoginLibrary::ActiveLoginFn>(entry)();
  return 0;  // not reached: the timer ends the thread inside the call
}

// A new thread that, when it has the dead thread's id, calls as an unaware host.
struct Heir {
  LoginLibrary::ActiveLoginFn entry;
  DWORD deadId;
  bool found = false;
  int before = -2, after = -2;
};

DWORD WINAPI MaybeHeir(void* param) {
  auto& heir = *static_cast<Heir*>(param);
  if (GetCurrentThreadId() != heir.deadId) return 0;
  heir.found = true;
  SetThreadDpiContext(DpiContextUnaware());
  heir.before = ThreadAwareness();
  g_awareness_in_host_code = -2;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, RecordAwareness);
  CallAndCloseWhen(heir.entry, [] { return g_awareness_in_host_code != -2; });
  KillTimer(nullptr, timer);
  heir.after = ThreadAwareness();
  return 0;
}

TEST(LoginThreads, AThreadThatEndsInsideACallLeavesNothingForLaterThreads) {
  ASSERT_TRUE(Library()) << Library().Error();
  const LoginLibrary::ActiveLoginFn entry = Library().ActiveLogin();
  ASSERT_NE(entry, nullptr);
  if (AwarenessOf(DpiContextUnaware()) < 0) GTEST_SKIP() << "this system has no DPI awareness contexts";
  Watchdog dog(Scaled<DWORD>(180000), "login threads test, a thread ending inside a call");

  DWORD deadId = 0;
  HANDLE dying = CreateThread(nullptr, 0, DyingHost, reinterpret_cast<void*>(entry), 0, &deadId);
  ASSERT_NE(dying, nullptr);
  ASSERT_EQ(WaitForSingleObject(dying, Scaled<DWORD>(20000)), WAIT_OBJECT_0) << "the thread did not end";
  DWORD code = 0;
  GetExitCodeThread(dying, &code);
  CloseHandle(dying);
  ASSERT_EQ(code, 7u) << "the thread ended some other way than inside the call";

  Heir heir{entry, deadId};
  int tries = 0;
  for (; tries < 5000 && !heir.found; ++tries) {
    HANDLE thread = CreateThread(nullptr, 0, MaybeHeir, &heir, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  ASSERT_TRUE(heir.found) << "no new thread was given the dead thread's id " << deadId << " in 5000";
  std::printf("the dead thread's id %lu came back with the %d-th thread after it\n", deadId, tries);
  EXPECT_EQ(heir.before, kDpiUnaware);
  EXPECT_EQ(g_awareness_in_host_code.load(), kDpiUnaware) << "the heir's host code ran in another thread's context";
  EXPECT_EQ(heir.after, kDpiUnaware) << "the heir's own context after its call";

  std::vector<std::thread> later;
  std::atomic<int> ended{0};
  for (int t = 0; t < 3; ++t) {
    later.emplace_back([&] {
      CallAndCloseWhen(entry, [] { return true; });
      ++ended;
    });
  }
  for (std::thread& thread : later) thread.join();
  EXPECT_EQ(ended.load(), 3);
}

int NumberArgument(const char* arg, const char* name, int fallback) {
  const size_t length = std::strlen(name);
  if (std::strncmp(arg, name, length) != 0) return fallback;
  const int value = std::atoi(arg + length);
  return value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    g_threads = NumberArgument(argv[i], "--threads=", g_threads);
    g_rounds = NumberArgument(argv[i], "--rounds=", g_rounds);
  }
  if (TestTimeScale() > 1) g_rounds = std::max(5, g_rounds / static_cast<int>(4 * TestTimeScale()));
  Watchdog dog(Scaled<DWORD>(900000), "login threads tests");
  return RUN_ALL_TESTS();
}
