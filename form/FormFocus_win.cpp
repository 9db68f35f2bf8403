// The form's keyboard focus: the tab order, the active control (windowed, or windowless
// through the form's window), the keys of the form's own window and the focus cue.
#include "form/Forms_win.h"

#include <algorithm>

namespace forms {

namespace {
TWinControl* Windowed(TControl* control) { return dynamic_cast<TWinControl*>(control); }
}  // namespace

std::vector<TControl*> TForm::TabList() const {
  std::vector<TControl*> list;
  for (TControl* c : Controls()) {
    if (!c->TabStop() || !c->Visible() || !c->Enabled()) continue;
    if (TWinControl* w = Windowed(c); w && !w->HandleAllocated()) continue;
    list.push_back(c);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return list;
}

void TForm::SetActiveControl(TControl* control) {
  TControl* before = active_control_;
  active_control_ = control;
  if (before != control) {
    InvalidateFocusCue(before);
    InvalidateFocusCue(control);
  }
  if (!control || !HandleAllocated() || GetActiveWindow() != Handle()) return;
  if (TWinControl* w = Windowed(control)) {
    if (w->HandleAllocated()) ::SetFocus(w->Handle());
  } else if (GetFocus() != Handle()) {
    ::SetFocus(Handle());  // WM_SETFOCUS announces it
  } else if (before != control) {
    AnnounceFocus();
  }
}

void TForm::ControlFocused(TWinControl* control) {
  if (active_control_ != control) InvalidateFocusCue(active_control_);
  active_control_ = control;
  // The system itself raises the focus event for the box's window (a second one of ours
  // would be announced twice); what changes here is the focused state in our snapshot.
  AccessibleChanged();
}

void TForm::SelectNext(TControl* from, bool forward) {
  std::vector<TControl*> list = TabList();
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), from);
  size_t index;
  if (it == list.end()) {
    index = forward ? 0 : list.size() - 1;
  } else {
    size_t at = static_cast<size_t>(it - list.begin());
    index = forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
  }
  SetActiveControl(list[index]);
}

void TForm::TabFrom(TControl* from, bool forward) {
  if (focus_cues_hidden_ && HandleAllocated()) {
    // What a dialog does on keyboard navigation: the top-level window clears the flag and
    // tells its windows (WM_UPDATEUISTATE). Where the system does not, the form's own state
    // follows all the same.
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocusCuesHidden(false);
  }
  SelectNext(from, forward);
}

bool TForm::FocusActiveControl() {
  std::vector<TControl*> list = TabList();
  TControl* target = nullptr;
  if (active_control_ && std::find(list.begin(), list.end(), active_control_) != list.end()) {
    target = active_control_;
  } else if (!list.empty()) {
    target = list.front();
  }
  if (!target) return false;
  if (target != active_control_) InvalidateFocusCue(active_control_);
  active_control_ = target;
  TWinControl* w = Windowed(target);
  ::SetFocus(w ? w->Handle() : Handle());
  return true;
}

bool TForm::FormKeyDown(UINT msg, WPARAM wp, LPARAM lp) {
  uint16_t key = static_cast<uint16_t>(wp);
  const TShiftState shift = KeyShift();
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return true;
  if (msg != WM_KEYDOWN || (shift & (ssCtrl | ssAlt))) return false;
  if (key == VK_TAB) {
    TabFrom(active_control_, !(shift & ssShift));
    return true;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && active_control_ && !Windowed(active_control_)) {
    // Once per press: a held key repeats its key-down.
    const bool repeated = (lp & (1 << 30)) != 0;
    if (!repeated) active_control_->DoDefaultAction();
    return true;
  }
  return false;
}

TControl* TForm::FocusCueControl() const {
  if (focus_cues_hidden_ || !active_control_ || !HandleAllocated() || GetFocus() != Handle()) return nullptr;
  if (dynamic_cast<const TWinControl*>(active_control_) || !active_control_->Visible()) return nullptr;
  return active_control_;
}

void TForm::InvalidateFocusCue(TControl* control) {
  if (!control || !HandleAllocated() || Windowed(control)) return;
  RECT r = control->FocusCueRect();
  OffsetRect(&r, control->Left(), control->Top());
  InvalidateRect(Handle(), &r, FALSE);
}

void TForm::SetFocusCuesHidden(bool hidden) {
  if (hidden == focus_cues_hidden_) return;
  focus_cues_hidden_ = hidden;
  InvalidateFocusCue(active_control_);
}

}  // namespace forms
