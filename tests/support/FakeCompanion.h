// Fake account companions: usermgr.dll builds that export both entries, only
// User_Register, or neither. Each call of an entry appends one line to the file named by
// the environment variable QZ_FAKE_USERMGR_LOG: "<entry> dialog=<0|1>", the second field
// telling whether the login window was visible during the call. Windows-only.
#pragma once

#include <string>
#include <vector>

namespace qztest {

enum class CompanionKind { kBoth, kRegisterOnly, kNone };

// Where the build put the fake of that kind (full Windows path of its usermgr.dll).
std::string FakeCompanionPath(CompanionKind kind);

// Copies a fake companion to `directory\usermgr.dll` (default: beside the test executable,
// which the library search covers) and removes it again on destruction. Points the log
// variable at a fresh file of this process and clears it.
class CompanionInstall {
 public:
  explicit CompanionInstall(CompanionKind kind, std::string directory = {});
  ~CompanionInstall();
  CompanionInstall(const CompanionInstall&) = delete;
  CompanionInstall& operator=(const CompanionInstall&) = delete;
  bool Ok() const { return ok_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool ok_ = false;
};

// Makes sure no usermgr.dll lies beside the test executable.
bool RemoveCompanionBesideExe();

// The log of entry calls of this process (lines as written), and clearing it.
std::vector<std::string> CompanionCalls();
void ClearCompanionCalls();

}  // namespace qztest
