// Windowed controls: the window made on demand, under the parent's, and the child controls
// they hold.
#include "controls/WinControl_win.h"

#include <algorithm>
#include <cstddef>
#include <exception>

#include "base/Failure.h"
#include "design/DesignParser.h"
#include "window/WindowClass_win.h"
#include "window/WindowProcedure_win.h"

namespace forms {

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Derived classes destroy their windows themselves (DestroyHandle), while their handlers
  // exist. A window still alive here would hand its last messages (WM_NCDESTROY) to a
  // derived object already gone: it lets go of the object first, so they take the default.
  if (window_) {
    BindWindowObject(window_.get(), nullptr);
    window_.reset();
    UnregisterIdleWindowClasses();
  }
  // Children outliving their parent (owned elsewhere) lose it.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control) {
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  ControlRemoved(control);
}

void TWinControl::SetFocus() {
  if (window_) ::SetFocus(window_.get());
}

void TWinControl::NotifyFontChanged() {
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (c->ParentFont()) c->ParentFontChanged();
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  NotifyFontChanged();
}

void TWinControl::VisibleChanged() {
  if (window_ && Parent()) ShowWindow(window_.get(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::CMEnabledChanged() {
  if (window_) EnableWindow(window_.get(), Enabled() ? TRUE : FALSE);
  TControl::CMEnabledChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (window_ && Parent()) MoveWindow(window_.get(), Left(), Top(), Width(), Height(), TRUE);
}

bool TWinControl::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  if (name == "TabOrder") {
    SetTabOrder(value.AsInt());
  } else if (name == "TabStop") {
    SetTabStop(value.AsBool());
  } else {
    return TControl::ReadProperty(name, value, reader);
  }
  return true;
}

void TWinControl::AdoptWindow(HWND hwnd) {
  if (window_.get() != hwnd) window_.reset(hwnd);
}

void TWinControl::HandleNeeded() {
  if (window_) return;
  HWND parentWindow = nullptr;
  if (Parent()) {
    Parent()->HandleNeeded();
    parentWindow = Parent()->Handle();
  }
  HWND h = CreateWindowHandle(parentWindow);
  if (!h) throw base::Failure("cannot create window for " + Name());
  AdoptWindow(h);
  HandleCreated();
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

void TWinControl::DestroyHandle() {
  if (!window_) return;
  // Every window goes, the children's and then this one, even when a step before fails
  // (a box that cannot copy its text to keep): a window left behind would still call on
  // an object that may be going. The first failure is reported once all are gone.
  std::exception_ptr failure;
  for (std::size_t i = 0; i < controls_.size(); ++i) {  // by index: a copy of the list could fail
    if (auto* w = dynamic_cast<TWinControl*>(controls_[i])) {
      try {
        w->DestroyHandle();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  try {
    HandleDestroying();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  window_.reset();  // its WM_NCDESTROY finds it already forgotten here
  UnregisterIdleWindowClasses();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace forms
