// The toolkit's shared state with several threads at once: the window-class counts, the
// component class registry and the accessibility entries. Each case lines its threads up
// at a start line, so they meet in the code under test rather than one after another.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "access/AccessibleApi_win.h"
#include "design/Design_win.h"
#include "window/WindowClass_win.h"
#include "FormsTestSupport_win.h"
#include "TestTime.h"

using namespace forms;

namespace {

// Threads that start together: each waits until all have arrived.
class StartLine {
 public:
  explicit StartLine(int threads) : waiting_(threads) {}
  void Arrive() {
    --waiting_;
    while (waiting_.load() > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> waiting_;
};

void RunThreads(int count, const std::function<void(int index)>& body) {
  StartLine start(count);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&, i] {
      start.Arrive();
      body(i);
    });
  for (std::thread& t : threads) t.join();
}

bool ClassRegistered(const char* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  return GetClassInfoExW(ThisModule(), WideClassName(name).data(), &wc) != FALSE;
}

// Four threads make and destroy windows of a class they share and of one class each, as
// dialogs on several host threads do: every window finds its class registered, and once the
// last window has gone no class is left registered.
TEST(ToolkitThreads, WindowClassCountsHeldByFourThreadsAtOnce) {
  qztest::Watchdog dog(qztest::Scaled<DWORD>(60000), "window class counts from four threads");
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  static const char* const kOwnClasses[kThreads] = {"QZThreadsTestA", "QZThreadsTestB", "QZThreadsTestC",
                                                    "QZThreadsTestD"};
  constexpr const char* kShared = "QZThreadsTestShared";
  std::atomic<int> failedCreations{0};
  RunThreads(kThreads, [&](int index) {
    for (int round = 0; round < kRounds; ++round) {
      const char* name = round % 2 ? kShared : kOwnClasses[index];
      AcquireWindowClass(name, DefWindowProcW);
      HWND window = CreateWindowExW(0, WideClassName(name).data(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ThisModule(), nullptr);
      if (!window) ++failedCreations;
      if (window) DestroyWindow(window);
      ReleaseWindowClass(name);
      UnregisterIdleWindowClasses();
    }
  });
  EXPECT_EQ(failedCreations.load(), 0) << "a window did not find its class registered";
  UnregisterIdleWindowClasses();
  EXPECT_FALSE(ClassRegistered(kShared));
  for (const char* name : kOwnClasses) EXPECT_FALSE(ClassRegistered(name)) << name;
}

// Every dialog's construction registers the standard classes and reads the registry, on
// whichever thread the host called from.
TEST(ToolkitThreads, ComponentClassesRegisteredAndFoundFromFourThreadsAtOnce) {
  qztest::Watchdog dog(qztest::Scaled<DWORD>(60000), "component classes from four threads");
  std::atomic<int> missing{0};
  RunThreads(4, [&](int index) {
    for (int round = 0; round < 500; ++round) {
      RegisterStandardClasses();
      RegisterComponentClass("TThreadsTest" + std::to_string(index * 1000 + round % 50),
                             [](TComponent*) -> TComponent* { return nullptr; });
      for (const char* name : {"TRzEdit", "TRzLabel", "TbsSkinTextLabel", "TImage", "TTimer"})
        if (!FindComponentClass(name)) ++missing;
    }
  });
  EXPECT_EQ(missing.load(), 0);
  for (int index = 0; index < 4; ++index)
    EXPECT_NE(FindComponentClass("TThreadsTest" + std::to_string(index * 1000 + 49)), nullptr);
}

// A screen reader can ask two dialogs at once for the first time: both threads get the
// entries, the second waiting for the first's load rather than finding it half done.
TEST(ToolkitThreads, TwoThreadsLoadingTheAccessibilityEntriesAtOnceBothGetThem) {
  qztest::Watchdog dog(qztest::Scaled<DWORD>(60000), "accessibility entries from two threads");
  std::atomic<int> loaded{0};
  RunThreads(2, [&](int) {
    if (LoadAccessibleApi() && Api().LresultFromObject && Api().CreateStdAccessibleObject) ++loaded;
  });
  EXPECT_EQ(loaded.load(), 2);
}

}  // namespace
