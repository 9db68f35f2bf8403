// TPngButtonEx: margin, spacing, fitting and its own placement.
#include "pngextra.h"

namespace widgets {

void TPngButtonEx::SetMargin(int value) {
  if (value == FMargin) return;
  FMargin = value;
  Repaint();
}

void TPngButtonEx::SetSpacing(int value) {
  if (value == FSpacing) return;
  FSpacing = value;
  Repaint();
}

void TPngButtonEx::SetAutoAdjustment(bool value) {
  if (value == FAutoAdjustment) return;
  FAutoAdjustment = value;
  Repaint();
}

void TPngButtonEx::SetAutoSize(bool value) {
  // Only the flag: the fit itself happens while painting.
  if (value == FAutoSize) return;
  FAutoSize = value;
  Repaint();
}

void TPngButtonEx::Paint() {
  if (FAutoAdjustment) {
    TPNGButton::Paint();
    return;
  }
  PaintInputs in = PreparePaint();
  const MarginSpacing ms{FMargin, FSpacing};
  if (FAutoSize && Align() == forms::alNone) {
    // The new size counts for the rest of this paint; the parent repaints the change later.
    const Extent fit = FitSize(in.content.layout, ms, in.content.image, in.content.caption);
    if (fit.cx != Width()) SetWidth(fit.cx);
    if (fit.cy != Height()) SetHeight(fit.cy);
    in.content.button = {Width(), Height()};
  }
  DrawLook(in, MarginLayout(in.content, ms));
}

}  // namespace widgets
