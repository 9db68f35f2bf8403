// The dialog tests' entry: one watchdog for the whole process on top of each test's own.
#include <gtest/gtest.h>

#include "UiTestHost.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qztest::Watchdog dog(280000, "workflow dialog tests");
  return RUN_ALL_TESTS();
}
