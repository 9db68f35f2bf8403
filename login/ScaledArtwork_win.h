// A window's pictures at the scale its layout took from the screen. Windows-only.
#pragma once

#include <initializer_list>
#include <vector>

#include "image/PngImage.h"

namespace forms {
class TImage;
}
namespace widgets {
class TPNGButton;
}

namespace assets {

// An image button and the stored picture families its two images are drawn from
// ("PILL_NORMAL" names the resources PILL_NORMAL_125 ... PILL_NORMAL_200).
struct ScaledButton {
  widgets::TPNGButton* button;
  const char* normalFamily;
  const char* overFamily;
};

// Gives the background (family "BACKGROUND", filling the control) and the image buttons of
// a window whose design has been read and scaled by num/den pictures drawn for that scale,
// each at the design picture's size times the scale: the stored pictures of the exact
// scale, otherwise those of the next larger one drawn down with area filtering. At the
// design's own scale nothing is touched. A stored picture that is missing or unreadable is
// replaced by the design's own, redrawn to size.
void UseScaledArtwork(int num, int den, forms::TImage& background, std::initializer_list<ScaledButton> buttons);

// The same for a window that may be scaled anew while it is up (a change of resolution):
// the design's pictures are kept as they are before the first scale other than the
// design's (at the design's scale nothing is copied), and each Use draws from them (and
// from the stored ones) for its scale, as UseScaledArtwork would have on a window read at
// that scale.
class ScaledArtwork {
 public:
  ScaledArtwork(forms::TImage& background, std::initializer_list<ScaledButton> buttons);
  void Use(int num, int den);

 private:
  struct KeptButton {
    ScaledButton button;
    pngimage::TPNGObject normal, over;
  };
  void KeepDesignPictures();

  forms::TImage* background_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;  // the design's background, when it has one
  std::vector<KeptButton> buttons_;
  bool kept_ = false;     // the design's pictures are in rgba_ and buttons_
  bool changed_ = false;  // a picture other than the design's has been set
};

}  // namespace assets
