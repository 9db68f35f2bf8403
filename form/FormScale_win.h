// The form's design geometry and scaling. Private to the form's files.
#pragma once

#include <windows.h>

#include <vector>

#include "form/Forms_win.h"

namespace forms {

// Scales the form from the screen it was designed on to the one it shows on, and anew when
// that screen's resolution changes while it is up. Keeps the design's own geometry (bounds,
// font heights, client size) from the first scaling, so each scaling starts from the design.
class TForm::Scaler {
 public:
  explicit Scaler(TForm& form) : form_(form) {}

  // The design's resolution and text height (PixelsPerInch, TextHeight), both positive.
  void SetDesignResolution(int ppi) { design_ppi_ = ppi; }
  void SetDesignTextHeight(int height) { design_text_height_ = height; }

  void ScaleForScreen();
  void ScaleForPixelsPerInch(int ppi);
  void Rescale(int ppi, const RECT* suggested);
  SIZE WindowSizeAt(int ppi) const;
  void ScaleBy(int num, int den);
  int PixelsPerInch() const { return pixels_per_inch_; }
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
  int design_ppi_ = 96;
  int design_text_height_ = 13;
  int scale_num_ = 1, scale_den_ = 1;
  int pixels_per_inch_ = 0;  // 0 before the first scaling
  DesignGeometry design_geometry_;
};

}  // namespace forms
