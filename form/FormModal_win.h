// The form's modal run. Windows-only.
#pragma once

#include <exception>

#include "form/Forms_win.h"

namespace forms {

// Runs the form modally: shown with the thread's other windows disabled, its own message
// loop until a result, the thread's quit passed on, and a failure caught at a callback
// rethrown once the run has been cleaned up.
// Works on the form through its public calls.
class FormModalRun {
 public:
  explicit FormModalRun(TForm& form) : form_(form) {}

  int Run();
  void SetResult(int result) { result_ = result; }
  // Inside a run, ends it with mrCancel; else hides the form.
  void Close();
  // A failure caught at a callback of the form: kept (the first one) and the run ended.
  void Fail(std::exception_ptr failure);
  // The failure kept and not yet rethrown, taken; null if none.
  std::exception_ptr TakeFailure();

 private:
  TForm& form_;
  int result_ = mrNone;
  bool running_ = false;
  std::exception_ptr failure_;
};

}  // namespace forms
