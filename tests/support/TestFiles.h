// Test data read from the project's folders: whole files, and the files of a folder, which
// must hold some: a wrong or empty folder fails the test instead of letting it pass having
// checked nothing. Portable; the paths of Windows builds are Wine's (Z:...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qztest {

bool ReadFile(const std::string& path, std::vector<uint8_t>* out);

// The regular files in `dir` whose names end with `suffix`, sorted; adds a test failure
// when there is none.
std::vector<std::string> ListFiles(const std::string& dir, const std::string& suffix = "");

// A fuzzer's corpus as the plain tests replay it: the inputs kept in its regressions/
// folder (there may be none yet), then its seeds (there must be some).
std::vector<std::string> FuzzCorpusFiles(const std::string& dir);

std::string BaseName(const std::string& path);

}  // namespace qztest
