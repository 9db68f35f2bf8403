// The answer fuzzer's seeds and the inputs it once tripped over, replayed through its own
// entry on every build, so a fault they caught cannot come back unnoticed. The entry
// aborts on a broken promise, which fails this test run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(HttpAnswerFuzzRegressions, ReplayWithoutHarm) {
  const std::vector<std::string> files = qztest::FuzzCorpusFiles(QZ_HTTP_FUZZ_DIR);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

}  // namespace
