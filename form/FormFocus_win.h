// The form's keyboard focus. Windows-only.
#pragma once

#include <windows.h>

#include <vector>

#include "form/Forms_win.h"

namespace forms {

// Keeps the form's keyboard focus: the tab order, the active control (windowed, or
// windowless through the form's window), the keys of the form's own window and the focus
// cue, drawn only while the window's keyboard cues are on.
// A windowless control has the focus through the form's window, which then draws its focus
// cue (FocusCueRect) while the window's keyboard cues are on (WM_UPDATEUISTATE,
// UISF_HIDEFOCUS). Works on the form through its public calls.
class FormFocusKeeper {
 public:
  explicit FormFocusKeeper(TForm& form) : form_(form) {}

  // The control that has (or gets on activation) the keyboard focus.
  TControl* Active() const { return active_; }
  void SetActive(TControl* control);
  // A windowed child has just received the keyboard focus.
  void ControlFocused(TWinControl* control);
  // Moves the focus to the next (or previous) tab stop after `from`, cycling; disabled and
  // hidden controls are passed over.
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
