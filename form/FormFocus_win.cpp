// The form's keyboard focus (FormFocus_win.h).
#include "form/FormFocus_win.h"

#include <algorithm>

#include "form/FormAccessibility_win.h"

namespace forms {

namespace {
TWinControl* Windowed(TControl* control) { return dynamic_cast<TWinControl*>(control); }
}  // namespace

std::vector<TControl*> FormFocusKeeper::TabList() const {
  // Kept in tab order as it is built, each control after those of the same order before
  // it (what a stable sort gives; std::stable_sort's merging costs the DLL about 2 KB for
  // a handful of controls).
  const auto byOrder = [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); };
  std::vector<TControl*> list;
  for (TControl* c : form_.Controls()) {
    if (!c->TabStop() || !c->Visible() || !c->Enabled()) continue;
    if (TWinControl* w = Windowed(c); w && !w->HandleAllocated()) continue;
    list.insert(std::upper_bound(list.begin(), list.end(), c, byOrder), c);
  }
  return list;
}

void FormFocusKeeper::SetActive(TControl* control) {
  TControl* before = active_;
  active_ = control;
  if (before != control) {
    InvalidateCue(before);
    InvalidateCue(control);
  }
  if (!control || !form_.HandleAllocated() || GetActiveWindow() != form_.Handle()) return;
  if (TWinControl* w = Windowed(control)) {
    if (w->HandleAllocated()) ::SetFocus(w->Handle());
  } else if (GetFocus() != form_.Handle()) {
    ::SetFocus(form_.Handle());  // WM_SETFOCUS announces it
  } else if (before != control) {
    form_.AccessPublisher().AnnounceFocus();
  }
}

void FormFocusKeeper::ControlFocused(TWinControl* control) {
  if (active_ != control) InvalidateCue(active_);
  active_ = control;
  // The system itself raises the focus event for the box's window (a second one of ours
  // would be announced twice); what changes here is the focused state in our snapshot.
  form_.AccessibleChanged();
}

void FormFocusKeeper::SelectNext(TControl* from, bool forward) {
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
  SetActive(list[index]);
}

void FormFocusKeeper::TabFrom(TControl* from, bool forward) {
  if (cues_hidden_ && form_.HandleAllocated()) {
    // What a dialog does on keyboard navigation: the top-level window clears the flag and
    // tells its windows (WM_UPDATEUISTATE). Where the system does not, the form's own state
    // follows all the same.
    SendMessageW(form_.Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetCuesHidden(false);
  }
  SelectNext(from, forward);
}

bool FormFocusKeeper::FocusActive() {
  std::vector<TControl*> list = TabList();
  TControl* target = nullptr;
  if (active_ && std::find(list.begin(), list.end(), active_) != list.end()) {
    target = active_;
  } else if (!list.empty()) {
    target = list.front();
  }
  if (!target) return false;
  if (target != active_) InvalidateCue(active_);
  active_ = target;
  TWinControl* w = Windowed(target);
  ::SetFocus(w ? w->Handle() : form_.Handle());
  return true;
}

bool FormFocusKeeper::KeyDown(UINT msg, WPARAM wp, LPARAM lp) {
  uint16_t key = static_cast<uint16_t>(wp);
  const TShiftState shift = KeyShift();
  if (form_.OnKeyDown) form_.OnKeyDown(&form_, key, shift);
  if (key == 0) return true;
  if (msg != WM_KEYDOWN || (shift & (ssCtrl | ssAlt))) return false;
  if (key == VK_TAB) {
    TabFrom(active_, !(shift & ssShift));
    return true;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && active_ && !Windowed(active_)) {
    // Once per press: a held key repeats its key-down.
    const bool repeated = (lp & (1 << 30)) != 0;
    if (!repeated) active_->DoDefaultAction();
    return true;
  }
  return false;
}

TControl* FormFocusKeeper::CueControl() const {
  if (cues_hidden_ || !active_ || !form_.HandleAllocated() || GetFocus() != form_.Handle()) return nullptr;
  if (dynamic_cast<const TWinControl*>(active_) || !active_->Visible()) return nullptr;
  return active_;
}

void FormFocusKeeper::InvalidateCue(TControl* control) {
  if (!control || !form_.HandleAllocated() || Windowed(control)) return;
  RECT r = control->FocusCueRect();
  OffsetRect(&r, control->Left(), control->Top());
  InvalidateRect(form_.Handle(), &r, FALSE);
}

void FormFocusKeeper::WindowFocusChanged(bool gained) {
  InvalidateCue(active_);
  // A windowless control has the focus through this window.
  if (gained && active_ && !Windowed(active_)) form_.AccessPublisher().AnnounceFocus();
}

void FormFocusKeeper::SetCuesHidden(bool hidden) {
  if (hidden == cues_hidden_) return;
  cues_hidden_ = hidden;
  InvalidateCue(active_);
}

}  // namespace forms
