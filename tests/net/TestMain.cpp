// gtest main with a watchdog: a stuck exchange must not hold a test run forever.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TestSocket.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsock::Startup();
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(240));
    std::fprintf(stderr, "watchdog: net tests still running after 240 s\n");
    std::fflush(stderr);
    std::_Exit(3);
  }).detach();
  return RUN_ALL_TESTS();
}
