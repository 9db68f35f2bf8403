// What a control asks of the form it sits on, and nothing more: the look it draws in, the
// size and scale it follows, the focus and Tab moves, and what screen readers are told. The
// form (form/Forms_win.h) is the one site; the controls know it through this alone.
// Windows-only.
#pragma once

#include <windows.h>

#include "controls/Controls_win.h"
#include "controls/FormLook_win.h"

namespace forms {

// The form as its controls see it (TForm has the whole of each call).
class TFormSite {
 public:
  // The look the form and its windowless controls draw in.
  virtual const TFormLook& Look() const = 0;
  // The client area a control aligned to the whole form fills.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // The factor the form has been scaled by so far (num/den): what a control's own drawing
  // made for the design's size follows.
  virtual int ScaleNumerator() const = 0;
  virtual int ScaleDenominator() const = 0;
  // The colour key of the form's window, which the look never draws with.
  virtual bool TransparentColor() const = 0;
  virtual TColor TransparentColorValue() const = 0;

  // Gives `control` the keyboard focus, now or on activation.
  virtual void SetActiveControl(TControl* control) = 0;
  // Tab (`forward`) or Shift+Tab pressed on `from`.
  virtual void TabFrom(TControl* from, bool forward) = 0;
  // A windowed control has just received the keyboard focus.
  virtual void ControlFocused(TWinControl* control) = 0;

  // WM_GETOBJECT(OBJID_CLIENT) of a windowed control's window; 0: let the system answer.
  virtual LRESULT AnswerAccessibleObject(TControl* who, WPARAM wp) = 0;
  // Something screen readers see may have changed.
  virtual void AccessibleChanged() = 0;

 protected:
  ~TFormSite() = default;  // never deleted through the site
};

// The form whose window holds `control`, through its parents (the control itself when it
// is a form); null when it is on no form. The one walk from a control to its form.
const TFormSite* ParentForm(const TControl* control);
inline TFormSite* ParentForm(TControl* control) {
  return const_cast<TFormSite*>(ParentForm(static_cast<const TControl*>(control)));
}

}  // namespace forms
