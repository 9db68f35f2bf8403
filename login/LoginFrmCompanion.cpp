// The account companion launcher: load usermgr.dll, run one entry, release it again.
#include <windows.h>

#include "CompanionLibrary.h"
#include "LoginFrmMain.h"
#include "LoginRules.h"

namespace {

void Prompt(HWND owner, const char* text) {
  MessageBoxA(owner, text, loginrules::kPromptCaption, loginrules::kMessageBoxStyle);
}

// True when the entry was found and has returned. The library stays loaded until the
// message about a missing entry has been dismissed.
bool Launch(HWND owner, const char* entryName) {
  companion::CompanionLibrary library = companion::CompanionLibrary::Load();
  if (!library) {
    Prompt(owner, loginrules::kCompanionMissingText);
    return false;
  }
  companion::Entry entry = library.Find(entryName);
  if (!entry) {
    Prompt(owner, loginrules::kCompanionEntryMissingText);
    return false;
  }
  entry();
  return true;
}

}  // namespace

bool TLoginFrm::CallUserRegister() { return Launch(Handle(), "User_Register"); }

bool TLoginFrm::CallUserRetrievePassword() { return Launch(Handle(), "User_RetrievePassword"); }
