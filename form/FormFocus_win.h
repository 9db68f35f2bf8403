// The form's keyboard focus. Private to the form's files.
#pragma once

#include <windows.h>

#include <vector>

#include "form/Forms_win.h"

namespace forms {

// Keeps the form's keyboard focus: the tab order, the active control (windowed, or
// windowless through the form's window), the keys of the form's own window and the focus
// cue, drawn only while the window's keyboard cues are on.
class TForm::FocusKeeper {
 public:
  explicit FocusKeeper(TForm& form) : form_(form) {}

  TControl* Active() const { return active_; }
  void SetActive(TControl* control);
  // A windowed child has just received the keyboard focus.
  void ControlFocused(TWinControl* control);
  void SelectNext(TControl* from, bool forward);
  // The same for the Tab key: the keyboard is in use, so the cues show from now on.
  void TabFrom(TControl* from, bool forward);
  // On activation: the focus to the active control, else the first tab stop; false when
  // there is none.
  bool FocusActive();
  // A key for the form's own window; true when it was used.
  bool KeyDown(UINT msg, WPARAM wp, LPARAM lp);
  // The windowless control whose focus cue shows now, if any.
  TControl* CueControl() const;
  // The form's window took or lost the focus: the cue of a windowless active control changes.
  void WindowFocusChanged(bool gained);
  // The window's keyboard cue state (UISF_HIDEFOCUS), as set or told.
  void SetCuesHidden(bool hidden);
  bool CuesHidden() const { return cues_hidden_; }
  void Forget(TControl* control) {
    if (active_ == control) active_ = nullptr;
  }

 private:
  std::vector<TControl*> TabList() const;
  void InvalidateCue(TControl* control);

  TForm& form_;
  TControl* active_ = nullptr;
  // Kept here, since not every system answers WM_QUERYUISTATE with what it was told (Wine
  // does not).
  bool cues_hidden_ = true;
};

}  // namespace forms
