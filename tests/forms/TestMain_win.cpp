// Test entry with a process-wide watchdog: no stuck window may outlive its deadline.
#include <gtest/gtest.h>

#include "FormsTestSupport_win.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qztest::Watchdog dog(150000, "forms tests");
  return RUN_ALL_TESTS();
}
