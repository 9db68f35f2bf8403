// What a control asks of the form it sits on, and nothing more: the look it draws in, the
// size and scale it follows, the focus and Tab moves, and what screen readers are told. The
// form (form/Forms_win.h) is the one site; the controls know it through this alone.
//
// The look is the one object the controls ask how to draw. It decides, in one place,
// between the design's colours with pictures and, in high contrast, the system's colours
// without them. A control asks for the colour of a role and whether pictures are drawn; it
// never checks high contrast itself. Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/Controls_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

class TFormSite;

// What a colour is for.
enum class LookRole : uint8_t {
  kBackground,    // the form's and a label's background
  kText,          // text on the background
  kDisabledText,  // the text of a disabled control
  kLink,          // a label that acts when clicked
  kTitleBand,     // the background of the form's title band
  kTitleText,     // text on the title band
  kButtonFace,    // a button's face
  kButtonText,    // a button's caption and outline
  kButtonLight,   // the lit edge of a button's frame
  kButtonShadow,  // the shaded edge of a button's frame
};

class TFormLook {
 public:
  // The design's own look, on no form (constant-initialised: no guard, no start-up code).
  constexpr TFormLook() = default;
  explicit TFormLook(const TFormSite* form) : form_(form) {}

  // The colour of `role`: `designed` (the design's colour for it), or in high contrast the
  // system's colour for the role, never the form's colour key (a scheme colour equal to it
  // is drawn one step off, so clicks do not fall through the window).
  COLORREF Color(LookRole role, TColor designed) const;
  // Whether pictures are drawn: not in high contrast, where the system's colours alone are.
  bool DrawsPictures() const { return !high_contrast_; }
  // Whether links are underlined: in high contrast, where colour alone must not tell them
  // apart, as the system's links are.
  bool UnderlinesLinks() const { return high_contrast_; }
  // Whether the form draws a frame of the text colour (its window has no border of its own):
  // in high contrast, to tell it from what lies behind.
  bool FramesForm() const { return high_contrast_; }

  // The top `height` design pixels (scaled with the form) are its title band; the controls
  // on it take the title's roles.
  void SetTitleBandHeight(int height) { title_band_height_ = height; }
  int TitleBandBottom() const;
  bool InTitleBand(const TControl& control) const;

  // Reads the high-contrast setting through the documented call (and this module's import
  // of it), as the system keeps it. The form reads it when its window is made and again
  // whenever the system says it or the colours changed.
  void ReadSystemSetting();
  // The edit boxes' colours (WM_CTLCOLOREDIT) on `dc`: in high contrast the system's, with
  // `brush` made or kept for the background; false (the boxes' own) otherwise.
  bool SetBoxColors(HDC dc, UniqueBrush& brush, COLORREF& brushColor) const;

 private:
  COLORREF SystemColor(int index) const;

  const TFormSite* form_ = nullptr;
  bool high_contrast_ = false;
  int title_band_height_ = 0;  // design pixels
};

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

// The look `control` is drawn in: its form's, or the design's own when it is on none.
const TFormLook& LookOf(const TControl& control);

}  // namespace forms
