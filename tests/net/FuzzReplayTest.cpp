// The answer fuzzer's seeds and the inputs it once tripped over, replayed through its own
// entry on every build, so a fault they caught cannot come back unnoticed. The entry
// aborts on a broken promise, which fails this test run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(HttpAnswerFuzzRegressions, ReplayWithoutHarm) {
  const std::string corpus = QZ_HTTP_FUZZ_DIR;
  const std::vector<std::string> seeds = FilesIn(corpus);
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << corpus;
  std::vector<std::string> files = FilesIn(corpus + "/regressions");
  files.insert(files.end(), seeds.begin(), seeds.end());
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

}  // namespace
