// The form's keyboard focus: the tab order and the active control.
#include "Forms.h"

#include <algorithm>

namespace forms {

std::vector<TWinControl*> TForm::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : Controls())
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->TabStop() && w->Visible() && w->Enabled() && w->HandleAllocated()) list.push_back(w);
  std::stable_sort(list.begin(), list.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return list;
}

void TForm::SetActiveControl(TWinControl* control) {
  active_control_ = control;
  if (control && control->HandleAllocated() && HandleAllocated() && GetActiveWindow() == Handle())
    ::SetFocus(control->Handle());
}

void TForm::ControlFocused(TWinControl* control) {
  active_control_ = control;
  // The system itself raises the focus event for the box's window (a second one of ours
  // would be announced twice); what changes here is the focused state in our snapshot.
  AccessibleChanged();
}

void TForm::SelectNext(TWinControl* from, bool forward) {
  std::vector<TWinControl*> list = TabList();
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
  ::SetFocus(list[index]->Handle());
}

bool TForm::FocusActiveControl() {
  std::vector<TWinControl*> list = TabList();
  TWinControl* target = nullptr;
  if (active_control_ && std::find(list.begin(), list.end(), active_control_) != list.end()) {
    target = active_control_;
  } else if (!list.empty()) {
    target = list.front();
  }
  if (!target) return false;
  active_control_ = target;
  ::SetFocus(target->Handle());
  return true;
}

}  // namespace forms
