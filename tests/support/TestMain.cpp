// The one entry of the test programs, with a watchdog: a test stuck in a loop (a hung
// decode, a parser going round, a dialog nobody closes) fails the run after a deadline
// instead of holding up the whole test session. Each program gives its deadline in seconds
// (QZ_TEST_DEADLINE_S) and its name for the message (QZ_TEST_LABEL), through qz_test_main
// in tests/CMakeLists.txt. Builds everywhere: no Windows headers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "TestTime.h"

#if !defined(QZ_TEST_DEADLINE_S) || !defined(QZ_TEST_LABEL)
#error "a test program using this entry defines QZ_TEST_DEADLINE_S and QZ_TEST_LABEL"
#endif

namespace {
const auto kDeadline = qztest::Scaled(std::chrono::seconds(QZ_TEST_DEADLINE_S));
}

// Where the time of a slow program went: with QZ_TEST_PHASE_LOG set (the emulated guest sets
// it; tools/wine-run.sh notes each process's start and end there, with the QZ_TEST_RUN_ID it
// hands the program), the program notes when its main began and when its tests ended, so the
// start, the tests and the end each have their own figure (tools/guest/phases.py).
void NotePhase(const char* what) {
  const char* log = std::getenv("QZ_TEST_PHASE_LOG");
  const char* run = std::getenv("QZ_TEST_RUN_ID");
  if (!log || !*log || !run) return;
  std::string path = log;
#ifdef _WIN32
  if (path[0] == '/') path = "Z:" + path;  // Wine's drive for the Unix root
#endif
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(f, "%lld %s %s\n", static_cast<long long>(ms), run, what);
    std::fclose(f);
  }
}

int main(int argc, char** argv) {
  NotePhase("main-entered");
  testing::InitGoogleTest(&argc, argv);
  std::thread([] {
    std::this_thread::sleep_for(kDeadline);
    std::fprintf(stderr, "watchdog: %s still running after %d s, failing\n", QZ_TEST_LABEL,
                 int(std::chrono::duration_cast<std::chrono::seconds>(kDeadline).count()));
    std::fflush(stderr);
    std::_Exit(3);
  }).detach();
  const int result = RUN_ALL_TESTS();
  NotePhase("main-left");
  return result;
}
