// The buttons' frames: a one-pixel flat bevel in the look's colours for a button's edges, or
// the push-button face drawn with the system's edge drawing.
#include "widgets/pngextra.h"

#include "controls/FormSite_win.h"

namespace widgets {
namespace {

// Maps each Bevel to its DrawEdge border constant. The final 0 is reached only for a value outside
// the four enumerators.
UINT EdgeOf(Bevel bevel) {
  switch (bevel) {
    case Bevel::RaisedOuter:
      return BDR_RAISEDOUTER;
    case Bevel::RaisedInner:
      return BDR_RAISEDINNER;
    case Bevel::SunkenOuter:
      return BDR_SUNKENOUTER;
    case Bevel::SunkenInner:
      return BDR_SUNKENINNER;
  }
  return 0;
}

// For example, sides kSidesTopLeft (1|2) with fillMiddle gives BF_LEFT | BF_TOP | BF_MIDDLE.
UINT FlagsOf(const EdgeStep& step) {
  UINT flags = 0;
  if (step.sides & kSideLeft) flags |= BF_LEFT;
  if (step.sides & kSideTop) flags |= BF_TOP;
  if (step.sides & kSideRight) flags |= BF_RIGHT;
  if (step.sides & kSideBottom) flags |= BF_BOTTOM;
  if (step.fillMiddle) flags |= BF_MIDDLE;
  return flags;
}

RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// Flat frames fill four one-pixel strips with the look's button light or shadow colour, with
// clBtnHighlight and clBtnShadow given as the defaults. Face frames replay FaceEdgeSteps in order,
// one DrawEdge per step, so later steps overwrite earlier ones. FrameKind::None draws nothing.
void DrawButtonFrame(HDC dc, FrameKind kind, const Rect& r, const forms::TFormLook& look) {
  switch (kind) {
    case FrameKind::None:
      return;
    case FrameKind::FlatRaised:
    case FrameKind::FlatSunken:
      for (const FrameStrip& strip : FlatFrameStrips(r, kind == FrameKind::FlatSunken))
        forms::FillSolid(dc, ToRECT(strip.rect), strip.light ? look.Color(forms::LookRole::kButtonLight, forms::clBtnHighlight)
                                                             : look.Color(forms::LookRole::kButtonShadow, forms::clBtnShadow));
      return;
    case FrameKind::FaceRaised:
    case FrameKind::FaceSunken:
      for (const EdgeStep& step : FaceEdgeSteps(r, kind == FrameKind::FaceSunken)) {
        RECT area = ToRECT(step.rect);
        DrawEdge(dc, &area, EdgeOf(step.bevel), FlagsOf(step));
      }
      return;
  }
}

}  // namespace widgets
