// The form painted with its look (controls/FormSite_win.h): its colour, then its
// windowless controls, then the focus cue of the focused one, double-buffered. In high
// contrast: the system's colours, a caption for the title band and a frame, and no pictures.
#include <algorithm>

#include "form/FormFocus_win.h"
#include "form/Forms_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

void TForm::ReadSystemLook(bool repaint) {
  look_.ReadSystemSetting();
  if (repaint && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT TForm::BoxColors(HDC dc) {
  return look_.SetBoxColors(dc, box_brush_, box_brush_color_) ? reinterpret_cast<LRESULT>(box_brush_.get()) : 0;
}

void TForm::Paint(HDC dc, const RECT& area) {
  int w = std::max(1, client_width_), h = std::max(1, client_height_);
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  if (!memory || !bitmap) return;
  SelectScope selectBitmap(memory.get(), bitmap.get());
  const RECT all{0, 0, w, h};
  FillSolid(memory.get(), all, look_.Color(LookRole::kBackground, color_));
  // In the design's look the band is the form's colour, drawn again.
  if (look_.TitleBandBottom() > 0)
    FillSolid(memory.get(), RECT{0, 0, w, look_.TitleBandBottom()}, look_.Color(LookRole::kTitleBand, color_));
  for (TControl* c : std::vector<TControl*>(Controls())) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible()) continue;
    RECT bounds = g->BoundsRect(), overlap;
    if (!IntersectRect(&overlap, &bounds, &area)) continue;
    SavedDc saved(memory.get());
    SetViewportOrgEx(memory.get(), g->Left(), g->Top(), nullptr);
    IntersectClipRect(memory.get(), 0, 0, g->Width(), g->Height());
    TCanvas canvas(memory.get());
    g->PaintOn(canvas);
  }
  if (look_.FramesForm()) {
    FrameSolid(memory.get(), all, look_.Color(LookRole::kText, color_));
  }
  if (TControl* focused = focus_->CueControl()) {
    // Drawn by inverting, so it shows on any colour.
    RECT cue = focused->FocusCueRect();
    OffsetRect(&cue, focused->Left(), focused->Top());
    ::DrawFocusRect(memory.get(), &cue);
  }
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), area.left, area.top,
         SRCCOPY);
}

}  // namespace forms
