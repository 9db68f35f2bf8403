// The table of hostile services, all rows at once (each on its own loopback ports), every
// row held to its status, its elapsed time and the posting thread's heap peak.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "HostileServices.h"
#include "TestTime.h"

namespace {

TEST(LoopbackHostile, EveryServiceIsBoundedInTimeMemoryAndReach) {
  const std::vector<hostile::Row> rows = hostile::Rows();
  std::vector<std::future<hostile::Run>> runs;
  for (const auto& row : rows) runs.push_back(std::async(std::launch::async, [&row] { return hostile::RunRow(row); }));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const hostile::Row& row = rows[i];
    const hostile::Run run = runs[i].get();
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(run.listening) << "cannot listen on loopback";
    EXPECT_EQ(run.status, row.status);
    if (row.status == 404) {
      EXPECT_EQ(run.text, "");
    }
    EXPECT_GE(run.elapsedMs, row.minElapsedMs);
    EXPECT_LE(run.elapsedMs, qztest::Scaled(row.maxElapsedMs));
    EXPECT_LE(run.peakHeapBytes, row.maxPeakHeapBytes);
    if (row.check) {
      EXPECT_EQ(row.check(run), "");
    }
  }
}

}  // namespace
