// The library's one export: shows the login dialog modally on the calling thread.
#include "login/QZUserSysLogin.h"

#include <windows.h>

#include <memory>

#include "login/FieldTrace_win.h"
#include "login/LoginFrmMain.h"
#include "login/LoginRules.h"
#include "window/DpiContext_win.h"

// No DllMain: nothing may touch windows under the loader lock, and nothing needs to.

// Declared in the public header, so the definition and the hosts' declaration are one.
void WINAPI ActiveLogin() {
  fieldtrace::CallStarted(forms::ThreadDpiAwareness());
  bool failed = false;
  {
    // Nothing may leave the export: a missing design, no desktop to show on, or a failure
    // the form stored from inside its window procedure all end here, silently. The
    // unique_ptr destroys the window object on every path.
    // The dialog lives at the screen's own resolution whatever the host thread declares
    // (per-monitor aware, where the system has that); the scope gives the thread back its
    // own context on every way out, after the window object has gone.
    forms::DialogDpiScope dialog;
    try {
      auto form = std::make_unique<TLoginFrm>(nullptr);
      // The dialog's own ways out said themselves what ended it; these are the others.
      if (form->ShowModal() != loginrules::kModalResultDone)
        fieldtrace::DialogEnded(forms::application::Terminated() ? "a quit" : "a close from outside");
    } catch (...) {
      failed = true;
    }
  }
  fieldtrace::CallReturned(failed);
}
