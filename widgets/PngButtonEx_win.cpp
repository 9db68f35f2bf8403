// TPngButtonEx: margin, spacing, fitting and its own placement.
#include "widgets/pngextra.h"

namespace widgets {

void TPngButtonEx::SetMargin(int value) {
  if (value == margin_) return;
  margin_ = value;
  Repaint();
}

void TPngButtonEx::SetSpacing(int value) {
  if (value == spacing_) return;
  spacing_ = value;
  Repaint();
}

void TPngButtonEx::SetAutoAdjustment(bool value) {
  if (value == auto_adjustment_) return;
  auto_adjustment_ = value;
  Repaint();
}

void TPngButtonEx::SetAutoSize(bool value) {
  // Only the flag: the fit itself happens while painting.
  if (value == auto_size_) return;
  auto_size_ = value;
  Repaint();
}

void TPngButtonEx::Paint() {
  if (auto_adjustment_) {
    TPNGButton::Paint();
    return;
  }
  PaintInputs in = PreparePaint();
  const MarginSpacing ms{margin_, spacing_};
  if (auto_size_ && Align() == forms::alNone) {
    // The new size counts for the rest of this paint; the parent repaints the change later.
    const Extent fit = FitSize(in.content.layout, ms, in.content.image, in.content.caption);
    if (fit.cx != Width()) SetWidth(fit.cx);
    if (fit.cy != Height()) SetHeight(fit.cy);
    in.content.button = {Width(), Height()};
  }
  DrawLook(in, MarginLayout(in.content, ms));
}

}  // namespace widgets
