// The look the form and its windowless controls draw in, and the form's painting in it.
//
// The look is the one object the controls ask how to draw. It decides, in one place,
// between the design's colours with pictures and, in high contrast, the system's colours
// without them. A control asks for the colour of a role and whether pictures are drawn; it
// never checks high contrast itself. Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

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
  // The design's own look, on no form (constant-initialised: no guard, nothing to run).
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
  // of it), as the system keeps it. The form reads it when its window is made, and again,
  // with `redraw` (its window) drawn anew in it, whenever the system says it or the colours
  // changed.
  void ReadSystemSetting(HWND redraw = nullptr);
  // The edit boxes' colours (WM_CTLCOLOREDIT) on `dc`: in high contrast the system's, and
  // the background brush to answer with (kept until the colour changes); 0 otherwise (the
  // boxes' own).
  HBRUSH BoxColors(HDC dc);

  // Paints `area` of its form, of colour `color`: the colour, then the windowless ones of
  // `controls`, then the focus cue of `cue` when given, double-buffered. In high contrast: the
  // system's colours, a caption for the title band and a frame, and no pictures.
  void PaintForm(HDC dc, const RECT& area, const std::vector<TControl*>& controls, TColor color,
                 const TControl* cue) const;

 private:
  COLORREF SystemColor(int index) const;

  const TFormSite* form_ = nullptr;
  bool high_contrast_ = false;
  int title_band_height_ = 0;  // design pixels
  UniqueBrush box_brush_;      // the boxes' background in high contrast
  COLORREF box_brush_color_ = 0;
};

// The look `control` is drawn in: its form's, or the design's own when it is on none.
const TFormLook& LookOf(const TControl& control);

}  // namespace forms
