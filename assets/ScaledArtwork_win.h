// A window's pictures at the scale its layout took from the screen. Windows-only.
#pragma once

#include <initializer_list>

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

}  // namespace assets
