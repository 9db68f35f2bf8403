// The wipe of password copies: the whole buffer, for every buffer kind the library uses,
// on every way out of a scope.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/SecureWipe.h"

using base::ScopedWipe;
using base::SecureWipe;

namespace {

TEST(SecureWipe, WideTextLosesItsWholeCapacity) {
  // The edit box's wide copies: a buffer that shrank keeps the old characters past its end.
  std::vector<wchar_t> text(80, L'p');
  text.resize(3);
  const wchar_t* data = text.data();
  const std::size_t capacity = text.capacity();
  SecureWipe(text);
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(text.data(), data);
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(data[i], L'\0') << "at " << i;
}

TEST(SecureWipe, ScopedWipeRunsOnReturnAndOnThrow) {
  std::string kept(50, 's');
  const char* data = kept.data();
  { ScopedWipe wipe(kept); }
  EXPECT_TRUE(kept.empty());
  for (std::size_t i = 0; i < 50; ++i) ASSERT_EQ(data[i], '\0') << "at " << i;

  std::string thrown(50, 't');
  const char* thrownData = thrown.data();
  try {
    ScopedWipe wipe(thrown);
    throw std::runtime_error("failure inside the scope");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(thrown.empty());
  for (std::size_t i = 0; i < 50; ++i) ASSERT_EQ(thrownData[i], '\0') << "at " << i;
}

}  // namespace
