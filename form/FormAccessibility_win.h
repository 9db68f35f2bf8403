// What the form publishes to screen readers. Windows-only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "access/AccessibleHost_win.h"
#include "form/Forms_win.h"

namespace forms {

// The form's side of accessibility: which controls it lists, in which order and with which
// states, publishing them, answering WM_GETOBJECT, and running the actions asked for. The
// host (the COM side, access/) is made when a screen reader first asks and lives with the
// window.
// Works on the form through its public calls.
class FormAccessPublisher {
 public:
  explicit FormAccessPublisher(TForm& form) : form_(form) {}

  // WM_GETOBJECT(OBJID_CLIENT) for the form itself or one of its windowed controls; 0: let
  // the system answer.
  LRESULT Answer(TControl* who, WPARAM wp);
  // Something screen readers see may have changed: publishes it again, once one has asked.
  void Changed();
  // Tells screen readers a windowless control has the focus (EVENT_OBJECT_FOCUS).
  void AnnounceFocus();
  // Runs an action a screen reader asked for (posted kAccessibleActionMessage).
  void RunAction(WPARAM what, LPARAM which);
  // The window is going: readers holding our objects get errors from now on.
  void CutOff() { host_.reset(); }
  // The window went without the form destroying it: the objects answer errors.
  void WindowGone() {
    if (host_) host_->Disconnect();
  }

 private:
  std::vector<AccessibleEntry> Entries() const;
  // Publishes `entries` as the snapshot, once a screen reader has asked; may throw (out of
  // memory).
  void Publish(std::vector<AccessibleEntry> entries);

  TForm& form_;
  std::unique_ptr<AccessibleHost> host_;  // once a screen reader asked, while the window lives
  bool publishing_ = false;
};

}  // namespace forms
