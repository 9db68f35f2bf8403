// The library's one export: shows the login dialog modally on the calling thread.
#include "QZUserSysLogin.h"

#include <windows.h>

#include <memory>

#include "LoginFrmMain.h"

// No DllMain: nothing may touch windows under the loader lock, and nothing needs to.

// Declared in the public header, so the definition and the hosts' declaration are one.
void WINAPI ActiveLogin() {
  // Nothing may leave the export: a missing design, no desktop to show on, or a failure
  // the form stored from inside its window procedure all end here, silently. The
  // unique_ptr destroys the window object on every path.
  try {
    auto form = std::make_unique<TLoginFrm>(nullptr);
    form->ShowModal();
  } catch (...) {
  }
}
