// The one entry of the test programs, with a watchdog: a test stuck in a loop (a hung
// decode, a parser going round, a dialog nobody closes) fails the run after a deadline
// instead of holding up the whole test session. Each program gives its deadline in seconds
// (QZ_TEST_DEADLINE_S) and its name for the message (QZ_TEST_LABEL), through qz_test_main
// in tests/CMakeLists.txt. Builds everywhere: no Windows headers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TestTime.h"

#if !defined(QZ_TEST_DEADLINE_S) || !defined(QZ_TEST_LABEL)
#error "a test program using this entry defines QZ_TEST_DEADLINE_S and QZ_TEST_LABEL"
#endif

namespace {
const auto kDeadline = qztest::Scaled(std::chrono::seconds(QZ_TEST_DEADLINE_S));
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::thread([] {
    std::this_thread::sleep_for(kDeadline);
    std::fprintf(stderr, "watchdog: %s still running after %d s, failing\n", QZ_TEST_LABEL,
                 int(std::chrono::duration_cast<std::chrono::seconds>(kDeadline).count()));
    std::fflush(stderr);
    std::_Exit(3);
  }).detach();
  return RUN_ALL_TESTS();
}
