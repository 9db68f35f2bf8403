// The links and the account companion: each entry called once on its link, the two
// messages, the restricted library search, and the library released afterwards.
#include <ostream>

#include "DialogFixture.h"
#include "FakeCompanion.h"

namespace wf {
namespace {

using namespace qztest;

// Where the companion library is put: beside the executable, nowhere, or only in a fresh directory
// made current, where only an unrestricted library search would find it.
enum class Placement { kBesideExe, kMissing, kCurrentDirectoryOnly };

// One case: which link is clicked with which companion, and the single call or message expected
// after it; each row expects one or the other, never both.
struct CompanionRow {
  const char* what;
  Placement placement;
  CompanionKind kind;
  bool registerLink;           // else the password link
  const char* expectedCall;    // null: no call
  const wchar_t* expectedText;  // null: no message; as the user reads it
};

// A companion with the register entry only answers the password link with the missing-entry
// message, while a library found only in the current directory counts as missing.
const CompanionRow kRows[] = {
    {"both, register", Placement::kBesideExe, CompanionKind::kBoth, true, "User_Register dialog=1", nullptr},
    {"both, password", Placement::kBesideExe, CompanionKind::kBoth, false, "User_RetrievePassword dialog=1", nullptr},
    {"register only, register", Placement::kBesideExe, CompanionKind::kRegisterOnly, true,
     "User_Register dialog=1", nullptr},
    {"register only, password", Placement::kBesideExe, CompanionKind::kRegisterOnly, false, nullptr,
     zh::kCompanionEntryMissing},
    {"no entries, register", Placement::kBesideExe, CompanionKind::kNone, true, nullptr,
     zh::kCompanionEntryMissing},
    {"missing, register", Placement::kMissing, CompanionKind::kBoth, true, nullptr, zh::kCompanionMissing},
    {"missing, password", Placement::kMissing, CompanionKind::kBoth, false, nullptr, zh::kCompanionMissing},
    {"current directory only", Placement::kCurrentDirectoryOnly, CompanionKind::kBoth, true, nullptr,
     zh::kCompanionMissing},
};

// The name carries the process id, so pid 1234 gives "<temp>qz_cwd_1234"; a failed
// CreateDirectoryA on an existing directory is not checked, so a leftover one is reused.
std::string FreshTempDirectory() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  std::string dir = std::string(temp) + "qz_cwd_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// Restores the current directory on every way out.
class CurrentDirectory {
 public:
  // Saves the old directory before switching, so the destructor can go back even when an assertion
  // returns early.
  explicit CurrentDirectory(const std::string& dir) {
    char old[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof old, old);
    old_ = old;
    SetCurrentDirectoryA(dir.c_str());
  }
  ~CurrentDirectory() { SetCurrentDirectoryA(old_.c_str()); }

 private:
  std::string old_;
};

// Lets gtest print a row by its `what` text instead of its raw bytes.
void PrintTo(const CompanionRow& row, std::ostream* os) { *os << row.what; }

class CompanionTest : public DialogTest, public ::testing::WithParamInterface<CompanionRow> {};

TEST_P(CompanionTest, LinkRunsTheCompanionOrSaysWhyNotThenEnds) {
  const CompanionRow& row = GetParam();
  // Clears any companion and call log left by an earlier row, so the expectations below see only
  // this row's.
  ASSERT_TRUE(RemoveCompanionBesideExe());
  ClearCompanionCalls();
  std::unique_ptr<CompanionInstall> install;
  std::unique_ptr<CurrentDirectory> cwd;
  std::string dir;
  if (row.placement == Placement::kBesideExe) install = std::make_unique<CompanionInstall>(row.kind);
  // The directory is made current before Open, so it is current whenever the dialog searches for
  // the library.
  if (row.placement == Placement::kCurrentDirectoryOnly) {
    dir = FreshTempDirectory();
    install = std::make_unique<CompanionInstall>(row.kind, dir);
    cwd = std::make_unique<CurrentDirectory>(dir);
  }
  if (install) {
    ASSERT_TRUE(install->Ok());
  }

  Open();
  Click(row.registerLink ? control::kRegisterLink : control::kPasswordLink);
  if (row.expectedText) {
    HWND box = WaitForOwnedMessageBox(dialog_);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(dialog_, GetWindow(box, GW_OWNER));
    EXPECT_EQ(std::wstring(zh::kBoxCaption), WindowTextW(box));
    EXPECT_EQ(std::wstring(row.expectedText), MessageBoxText(box));
    // A found library stays loaded until its message is dismissed.
    EXPECT_EQ(row.placement == Placement::kBesideExe, GetModuleHandleA("usermgr.dll") != nullptr);
    ASSERT_TRUE(DismissMessageBox(box));
  }
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(nullptr, FindOwnedMessageBox(dialog_));
  std::vector<std::string> want;
  if (row.expectedCall) want.push_back(row.expectedCall);
  EXPECT_EQ(want, CompanionCalls());
  EXPECT_EQ(nullptr, GetModuleHandleA("usermgr.dll")) << "the companion was not released";
  EXPECT_TRUE(session_->HostEnabledAfter());
  if (row.placement == Placement::kCurrentDirectoryOnly) {
    // The unrestricted search would have found it there: the row shows the restriction.
    UniqueModule plain(LoadLibraryA("usermgr.dll"));
    EXPECT_TRUE(plain) << "fixture broken: usermgr.dll not in the current directory";
  }
  // The order matters: the directory stops being current, the session ends, the install goes, and
  // only then the directory, since RemoveDirectoryA removes an empty directory only.
  cwd.reset();
  session_.reset();
  install.reset();
  if (!dir.empty()) RemoveDirectoryA(dir.c_str());
}

// Instances are named Row0, Row1 and so on by index, because gtest names take only letters, digits
// and underscores and the `what` texts hold spaces and commas.
INSTANTIATE_TEST_SUITE_P(Rows, CompanionTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CompanionRow>& info) {
                           return "Row" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace wf
