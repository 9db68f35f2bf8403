// Test entry of the design parser tests, with a watchdog: a parser stuck in a loop fails
// the run after a deadline instead of holding up the whole test session.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
constexpr auto kDeadline = std::chrono::seconds(120);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::thread([] {
    std::this_thread::sleep_for(kDeadline);
    std::fprintf(stderr, "watchdog: design parser tests still running after %d s, failing\n",
                 int(std::chrono::duration_cast<std::chrono::seconds>(kDeadline).count()));
    std::fflush(stderr);
    std::_Exit(3);
  }).detach();
  return RUN_ALL_TESTS();
}
