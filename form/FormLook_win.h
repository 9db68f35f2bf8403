// The form's look: the one object its controls ask how to draw. It decides, in one place,
// between the design's colours with pictures and, in high contrast, the system's colours
// without them. A control asks for the colour of a role and whether pictures are drawn; it
// never checks high contrast itself. Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/Controls_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

class TForm;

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
  explicit TFormLook(const TForm* form) : form_(form) {}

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

  const TForm* form_ = nullptr;
  bool high_contrast_ = false;
  int title_band_height_ = 0;  // design pixels
};

// The look `control` is drawn in: its form's, or the design's own when it is on none.
const TFormLook& LookOf(const TControl& control);

}  // namespace forms
