// Installing fake companions and reading their call log.
#include "FakeCompanion.h"

#include <cstdio>
#include <fstream>

#include "UiTestHost.h"

namespace qztest {

namespace {
// The process id in the name keeps test processes that run side by side from sharing one log in
// the temp directory.
std::string LogPath() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "qz_usermgr_calls_" + std::to_string(GetCurrentProcessId()) + ".log";
}

void PointLogVariable() {
  // The static initialiser sets the variable once per process, so every fake loaded in this
  // process later finds the same file.
  static const bool done = [] {
    SetEnvironmentVariableA("QZ_FAKE_USERMGR_LOG", LogPath().c_str());
    return true;
  }();
  (void)done;
}

// The paths come from build definitions. Without all three, every kind gives an empty path, the
// copy fails, and Ok() is false.
std::string BuiltPath(CompanionKind kind) {
  switch (kind) {
#if defined(QZ_FAKE_USERMGR_BOTH) && defined(QZ_FAKE_USERMGR_REGISTER_ONLY) && defined(QZ_FAKE_USERMGR_NONE)
    case CompanionKind::kBoth: return QZ_FAKE_USERMGR_BOTH;
    case CompanionKind::kRegisterOnly: return QZ_FAKE_USERMGR_REGISTER_ONLY;
    case CompanionKind::kNone: return QZ_FAKE_USERMGR_NONE;
#else
    default: break;
#endif
  }
  return {};
}
}  // namespace

std::string FakeCompanionPath(CompanionKind kind) { return ToWindowsPath(BuiltPath(kind)); }

CompanionInstall::CompanionInstall(CompanionKind kind, std::string directory) {
  PointLogVariable();
  ClearCompanionCalls();
  if (directory.empty()) directory = ExeDirectory();
  if (directory.back() != '\\' && directory.back() != '/') directory += '\\';
  path_ = directory + "usermgr.dll";
  // FALSE lets the copy overwrite a usermgr.dll already in place.
  ok_ = CopyFileA(FakeCompanionPath(kind).c_str(), path_.c_str(), FALSE) != FALSE;
}

CompanionInstall::~CompanionInstall() {
  // The library is released by then; a failed delete would leak into the next test.
  if (!DeleteFileA(path_.c_str()) && FileExists(path_))
    std::fprintf(stderr, "test host: could not remove %s\n", path_.c_str());
}

// True when the file is gone afterwards, which includes when there never was one.
bool RemoveCompanionBesideExe() {
  PointLogVariable();
  std::string path = ExeDirectory() + "usermgr.dll";
  DeleteFileA(path.c_str());
  return !FileExists(path);
}

// A missing log reads as no calls, and blank lines are dropped.
std::vector<std::string> CompanionCalls() {
  std::vector<std::string> lines;
  std::ifstream in(LogPath());
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

void ClearCompanionCalls() { DeleteFileA(LogPath().c_str()); }

}  // namespace qztest
