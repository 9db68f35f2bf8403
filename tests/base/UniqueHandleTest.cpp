// The one handle owner: it releases exactly the handles its kind calls valid, once.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/UniqueHandle.h"

namespace {

std::vector<int> g_released;

// A kind like a socket or a descriptor: 0 is a real handle, -1 is none.
struct MinusOneTraits {
  using Handle = int;
  static Handle Invalid() { return -1; }
  static void Release(Handle h) { g_released.push_back(h); }
};
// A kind like a window or a GDI object: null is none.
struct NullTraits {
  using Handle = const void*;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle) { g_released.push_back(99); }
};

using Descriptor = base::UniqueHandle<MinusOneTraits>;
using Pointer = base::UniqueHandle<NullTraits>;

class UniqueHandle : public testing::Test {
 protected:
  void SetUp() override { g_released.clear(); }
};

TEST_F(UniqueHandle, EmptyOwnersHoldTheKindsInvalidValueAndReleaseNothing) {
  {
    Descriptor none;
    EXPECT_EQ(none.get(), -1);
    EXPECT_FALSE(none);
    Pointer nothing;
    EXPECT_EQ(nothing.get(), nullptr);
    EXPECT_FALSE(nothing);
    Descriptor invalid(-1);
    invalid.reset();
  }
  EXPECT_TRUE(g_released.empty());
}

TEST_F(UniqueHandle, ZeroIsARealHandleWhereTheInvalidValueIsNotZero) {
  { Descriptor first(0); EXPECT_TRUE(first); }
  EXPECT_EQ(g_released, std::vector<int>{0});
}

TEST_F(UniqueHandle, MovesHandOverAndEachHandleIsReleasedOnce) {
  {
    Descriptor a(3);
    Descriptor b(std::move(a));
    EXPECT_EQ(a.get(), -1);
    EXPECT_EQ(b.get(), 3);
    Descriptor c(5);
    c = std::move(b);  // 5 goes now, 3 with c
    EXPECT_EQ(g_released, std::vector<int>{5});
    c = std::move(c);  // a self-move keeps the handle
    EXPECT_EQ(c.get(), 3);
  }
  EXPECT_EQ(g_released, (std::vector<int>{5, 3}));
}

TEST_F(UniqueHandle, ResetReleasesTheOldHandleAndReleaseHandsItOut) {
  Descriptor d(7);
  d.reset(8);
  EXPECT_EQ(g_released, std::vector<int>{7});
  EXPECT_EQ(d.release(), 8);
  EXPECT_EQ(d.get(), -1);
  d.reset();
  EXPECT_EQ(g_released, std::vector<int>{7});
}

}  // namespace
