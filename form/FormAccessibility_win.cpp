// The form's side of accessibility (FormAccessibility_win.h).
#include "form/FormAccessibility_win.h"

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>

#include "window/TextCodes_win.h"
#include "base/ScopeExit.h"
#include "access/AccessibleApi_win.h"
#include "form/FormFocus_win.h"
#include "form/FormMouse_win.h"

namespace forms {

namespace {

// Stable and small: a form has a handful of controls.
template <class Less>
void SortRange(std::vector<AccessibleEntry>& list, size_t begin, size_t end, Less less) {
  for (size_t i = begin + 1; i < end; ++i)
    for (size_t j = i; j > begin && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

// Reading order: rows from the top, each row from the left. With the tops sorted, a control
// joins the row of the first control of the row when it starts above that one's bottom.
// Returns each entry's row.
std::vector<int> SortReadingOrder(std::vector<AccessibleEntry>& list) {
  SortRange(list, 0, list.size(),
            [](const AccessibleEntry& a, const AccessibleEntry& b) { return a.bounds.top < b.bounds.top; });
  std::vector<int> rows(list.size(), 0);
  int row = 0;
  for (size_t start = 0; start < list.size(); ++row) {
    size_t end = start + 1;
    while (end < list.size() && list[end].bounds.top < list[start].bounds.bottom) ++end;
    SortRange(list, start, end,
              [](const AccessibleEntry& a, const AccessibleEntry& b) { return a.bounds.left < b.bounds.left; });
    for (size_t i = start; i < end; ++i) rows[i] = row;
    start = end;
  }
  return rows;
}

// A box without a name of its own takes that of the nearest text to its left in its row,
// as a reader of the form pairs them.
void NameBoxesFromLabels(std::vector<AccessibleEntry>& list, const std::vector<int>& rows) {
  for (size_t i = 0; i < list.size(); ++i) {
    AccessibleEntry& box = list[i];
    if (box.role != arEditText || HasText(box.name)) continue;
    const AccessibleEntry* label = nullptr;
    for (size_t j = 0; j < list.size(); ++j) {
      const AccessibleEntry& e = list[j];
      if (rows[j] != rows[i] || e.role != arStaticText || e.bounds.right > box.bounds.left) continue;
      if (!label || e.bounds.right > label->bounds.right) label = &e;
    }
    if (label) box.name = NameFromLabel(label->name);
  }
}

}  // namespace

std::vector<AccessibleEntry> FormAccessPublisher::Entries() const {
  std::vector<AccessibleEntry> list;
  const HWND focus = GetFocus();
  const TControl* hover = form_.MouseRouter().Hover();
  int order = 0;
  for (TControl* c : form_.Controls()) {
    ++order;
    const TAccessibleRole role = c->AccessibleRole();
    if (role == arNone || !c->Visible()) continue;
    AccessibleEntry e;
    e.control = c;
    e.role = role;
    e.name = WideFromGbk(c->AccessibleName());
    e.bounds = c->BoundsRect();
    const TAccessibleStates own = c->AccessibleStates();
    if (!c->Enabled()) e.state |= STATE_SYSTEM_UNAVAILABLE;
    if (own & asPressed) e.state |= STATE_SYSTEM_PRESSED;
    if (own & asProtected) e.state |= STATE_SYSTEM_PROTECTED;
    if (role == arLink) e.state |= STATE_SYSTEM_LINKED;
    if (auto* w = dynamic_cast<const TWinControl*>(c)) {
      // Windowed controls lie above every windowless one.
      e.z = static_cast<int>(form_.Controls().size()) + order;
      e.window = w->HandleAllocated() ? w->Handle() : nullptr;
      if (w->TabStop()) e.state |= STATE_SYSTEM_FOCUSABLE;
      if (e.window && focus == e.window) e.state |= STATE_SYSTEM_FOCUSED;
    } else {
      e.z = order;
      if (c == hover) e.state |= STATE_SYSTEM_HOTTRACKED;
      if (c->TabStop()) e.state |= STATE_SYSTEM_FOCUSABLE;
      if (c == form_.FocusKeeper().Active() && focus == form_.Handle()) e.state |= STATE_SYSTEM_FOCUSED;
    }
    list.push_back(std::move(e));
  }
  const std::vector<int> rows = SortReadingOrder(list);
  NameBoxesFromLabels(list, rows);
  return list;
}

void FormAccessPublisher::AnnounceFocus() {
  if (!form_.HandleAllocated()) return;
  try {
    std::vector<AccessibleEntry> entries = Entries();
    LONG child = 0;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].control == form_.FocusKeeper().Active()) child = static_cast<LONG>(i + 1);
    // The snapshot first, so that a reader asking at once finds the focused state.
    Publish(std::move(entries));
    if (child != 0) NotifyWinEvent(EVENT_OBJECT_FOCUS, form_.Handle(), OBJID_CLIENT, child);
  } catch (...) {
    // Out of memory: the reader finds the focus when it asks.
  }
}

void FormAccessPublisher::Changed() {
  if (!host_ || !form_.HandleAllocated() || publishing_) return;
  try {
    Publish(Entries());
  } catch (...) {
    // Out of memory: the previous snapshot stays; nothing of the dialog depends on it.
  }
}

void FormAccessPublisher::Publish(std::vector<AccessibleEntry> entries) {
  // Publishing raises events, which an in-process hook may answer by asking at once.
  if (!host_ || publishing_) return;
  publishing_ = true;
  const auto reset = base::ScopeExit([&] { publishing_ = false; });
  const DWORD state = IsWindowEnabled(form_.Handle()) ? 0 : STATE_SYSTEM_UNAVAILABLE;
  host_->Tree().Publish(WideFromGbk(form_.AccessibleName()), state, std::move(entries));
}

LRESULT FormAccessPublisher::Answer(TControl* who, WPARAM wp) {
  try {
    if (!form_.HandleAllocated() || !LoadAccessibleApi()) return 0;
    if (!host_) host_ = std::make_unique<AccessibleHost>(form_.Handle());
    Changed();
    if (who == &form_) return host_->AnswerForm(wp);
    EditObjectFacts edit;
    host_->Tree().Read([&](const WideText&, DWORD, const std::vector<AccessibleEntry>& entries) {
      for (const AccessibleEntry& e : entries)
        if (e.control == who) edit.Take(e);
    });
    return edit.window ? host_->AnswerEdit(edit, wp) : 0;
  } catch (...) {
    return 0;  // the system's own object answers instead
  }
}

void FormAccessPublisher::RunAction(WPARAM what, LPARAM which) {
  // Asked for before a message box of ours disabled the dialog, and handled by that box's
  // loop: no click could happen now, so nothing does.
  if (!IsWindowEnabled(form_.Handle())) return;
  // Only the pointer's value is compared until it is known to be one of ours still.
  const auto* asked = reinterpret_cast<const TControl*>(which);
  auto it = std::find(form_.Controls().begin(), form_.Controls().end(), asked);
  if (it == form_.Controls().end()) return;
  TControl* control = *it;
  if (control->AccessibleRole() == arNone) return;
  if (what == kAccessibleTakeFocus) {
    if (!control->TabStop() || !control->Enabled() || !control->Visible()) return;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
      w->SetFocus();
    } else {
      form_.SetActiveControl(control);
    }
    return;
  }
  if (what == kAccessibleDoDefault && (control->AccessibleRole() == arPushButton || control->AccessibleRole() == arLink))
    control->DoDefaultAction();
}

}  // namespace forms
