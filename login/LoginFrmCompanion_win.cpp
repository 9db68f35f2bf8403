// The account companion launcher: load usermgr.dll, run one entry, release it again.
#include <windows.h>

#include "login/CompanionLibrary_win.h"
#include "login/FieldTrace_win.h"
#include "login/LoginFrmMain.h"
#include "login/LoginRules.h"
#include "window/DpiContext_win.h"

// True when the entry was found and has returned. The library stays loaded until the
// message about a missing entry has been dismissed.
bool TLoginFrm::LaunchCompanion(const char* entryName) {
  // The companion is host code showing host windows: it runs, from its loading (its DllMain)
  // to its release, in the host thread's own DPI context, not the dialog's. Our messages
  // about it take the dialog's again.
  forms::HostCodeScope host;
  companion::CompanionLibrary library = companion::CompanionLibrary::Load();
  if (!library) {
    fieldtrace::CompanionLaunch(nullptr, entryName, false);
    Prompt(loginrules::kCompanionMissingText);
    return false;
  }
  companion::Entry entry = library.Find(entryName);
  fieldtrace::CompanionLaunch(library.Module(), entryName, entry != nullptr);
  if (!entry) {
    Prompt(loginrules::kCompanionEntryMissingText);
    return false;
  }
  entry();
  return true;
}

bool TLoginFrm::CallUserRegister() { return LaunchCompanion("User_Register"); }

bool TLoginFrm::CallUserRetrievePassword() { return LaunchCompanion("User_RetrievePassword"); }
