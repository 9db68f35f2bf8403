/*
 * Lists and reads test data files: FilesIn gathers a folder's matching regular files in sorted
 * order, ListFiles adds a test failure when that list is empty, and FuzzCorpusFiles puts a
 * corpus's regressions (which may be empty) before its seeds (which may not be).
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qztest {
namespace {

std::vector<std::string> FilesIn(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> files;
  std::error_code error;
  // A folder that cannot be opened leaves the iterator at its end through `error`, so the result
  // is an empty list rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // Names starting with a dot are skipped; an empty suffix matches every other name.
    if (name.empty() || name[0] == '.') continue;
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      files.push_back(dir + "/" + name);
  }
  // Sorting makes the order independent of the directory's own listing order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // `out` is cleared only after the open succeeds, so a failed open leaves it as it was.
  out->clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

std::vector<std::string> ListFiles(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> files = FilesIn(dir, suffix);
  if (files.empty()) ADD_FAILURE() << "no " << (suffix.empty() ? "" : suffix + " ") << "files in " << dir;
  return files;
}

std::vector<std::string> FuzzCorpusFiles(const std::string& dir) {
  std::vector<std::string> files = FilesIn(dir + "/regressions", "");
  const std::vector<std::string> seeds = ListFiles(dir);
  files.insert(files.end(), seeds.begin(), seeds.end());
  return files;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qztest
