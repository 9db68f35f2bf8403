// The windowed control: a native window of its own (or, for the form, the top-level
// window) and the child controls it holds. Windows-only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controls/Controls_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

// A control with a native window of its own (or, for the form, the top-level window).
// It keeps its child controls in creation order; windowless ones are painted by it in that
// order and receive their mouse input from it. The native window is made on demand.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle() const { return window_.get(); }
  bool HandleAllocated() const { return static_cast<bool>(window_); }

  // Child controls in creation (paint) order.
  const std::vector<TControl*>& Controls() const { return controls_; }
  // Kept by TControl::SetParent; not for other callers.
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  // Gives the keyboard focus to this control's window.
  virtual void SetFocus();

  // The font of this control changed: children with ParentFont follow.
  void NotifyFontChanged();

  void SetBounds(int left, int top, int width, int height) override;
  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;

  // Creates the native window of this control (after its parent's) and of its windowed
  // children. Does nothing if it exists.
  void HandleNeeded();
  // Destroys the native windows of the children and of this control.
  void DestroyHandle();

 protected:
  // Makes the native window; `parent` is the parent's window (null for a top-level one).
  virtual HWND CreateWindowHandle(HWND parent) = 0;
  // Runs once the native window exists (children are created after it).
  virtual void HandleCreated() {}
  // Runs just before the native window goes.
  virtual void HandleDestroying() {}
  // A child control is leaving (destroyed or re-parented): forget references to it.
  virtual void ControlRemoved(TControl*) {}
  // Takes `hwnd` as this control's window (nothing happens if it already is).
  void AdoptWindow(HWND hwnd);
  // The window went without DestroyHandle (WM_NCDESTROY): it is forgotten, not destroyed.
  void ForgetWindow() { (void)window_.release(); }
  void FontChanged() override;
  void VisibleChanged() override;
  void CMEnabledChanged() override;

 private:
  UniqueWindow window_;
  std::vector<TControl*> controls_;
};

}  // namespace forms
