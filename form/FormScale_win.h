// The form's design geometry and scaling. Windows-only.
#pragma once

#include <windows.h>

#include <vector>

#include "form/Forms_win.h"

namespace forms {

// Scales the form from the screen it was designed on to the one it shows on, and anew when
// that screen's resolution changes while it is up. Keeps the design's own geometry (bounds,
// font heights, client size) from the first scaling, so each scaling starts from the design.
//
// Works on the form through its public calls, and on the client size the form hands it.
class FormScaler {
 public:
  FormScaler(TForm& form, FormClientSize& client) : form_(form), client_(client) {}

  // The design's resolution and text height (PixelsPerInch, TextHeight), both positive.
  void SetDesignResolution(int ppi) { design_ppi_ = ppi; }
  void SetDesignTextHeight(int height) { design_text_height_ = height; }

  // Scales fonts when the screen's resolution is not the design's (PixelsPerInch, 96 when
  // not given), then every position, size and font height by (text height of the form
  // font) / the design's TextHeight (13 when not given) when these differ. The resolution
  // is the primary monitor's (where the form is centred) as the dialog's own windows see it
  // (window/DpiContext_win.h), whatever the calling thread declares. Called by ReadDesign.
  void ScaleForScreen();
  // The same for a screen of `ppi` dots per inch, from the design's own positions, sizes and
  // fonts (as they were before the first scaling): the form then is what it would be had it
  // been read on that screen.
  void ScaleForPixelsPerInch(int ppi);
  // The one entry point of a change of resolution while the form is up (WM_DPICHANGED):
  // scales anew for `ppi` (ScaleForPixelsPerInch), tells every control and then the form
  // (TControl::ScaleChanged), takes `suggested` (screen coordinates, the frame included)
  // as the window's bounds when given, and repaints everything.
  void Rescale(int ppi, const RECT* suggested);
  // The window's size (the frame included) once scaled for `ppi`, without scaling anything:
  // what WM_GETDPISCALEDSIZE answers.
  SIZE WindowSizeAt(int ppi) const;
  // Multiplies positions, sizes and font heights of the form and its controls by num/den.
  void ScaleBy(int num, int den);
  // The resolution the form is scaled for now (0 before the first scaling).
  int PixelsPerInch() const { return pixels_per_inch_; }
  // The factor the form has been scaled by so far, as a reduced fraction.
  int Numerator() const { return scale_num_; }
  int Denominator() const { return scale_den_; }

 private:
  struct DesignPlace {
    const TControl* control;  // looked up, never followed: the control may be gone since
    int left, top, width, height, font_height;
  };
  struct DesignGeometry {
    bool kept = false;
    int font_height = 0, client_width = 0, client_height = 0;
    std::vector<DesignPlace> controls;
  };
  void KeepDesignGeometry();
  void RestoreDesignGeometry();

  TForm& form_;
  FormClientSize& client_;
  int design_ppi_ = 96;
  int design_text_height_ = 13;
  int scale_num_ = 1, scale_den_ = 1;
  int pixels_per_inch_ = 0;  // 0 before the first scaling
  DesignGeometry design_geometry_;
};

}  // namespace forms
