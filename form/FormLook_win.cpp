// The form's look (FormLook_win.h) and the form painted with it: its colour, then its
// windowless controls, then the focus cue of the focused one, double-buffered. In high
// contrast: the system's colours, a caption for the title band and a frame, and no pictures.
#include "form/FormLook_win.h"

#include <algorithm>

#include "form/FormFocus_win.h"
#include "form/Forms_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

namespace {
// The design's own look, for a control on no form.
const TFormLook g_design_look;

// The system colour index of each role in high contrast.
int SystemColorIndex(LookRole role) {
  switch (role) {
    case LookRole::kBackground: return COLOR_WINDOW;
    case LookRole::kText: return COLOR_WINDOWTEXT;
    case LookRole::kDisabledText: return COLOR_GRAYTEXT;
    case LookRole::kLink: return COLOR_HOTLIGHT;
    case LookRole::kTitleBand: return COLOR_ACTIVECAPTION;
    case LookRole::kTitleText: return COLOR_CAPTIONTEXT;
    case LookRole::kButtonFace: return COLOR_BTNFACE;
    case LookRole::kButtonText: return COLOR_BTNTEXT;
    case LookRole::kButtonLight: return COLOR_BTNHIGHLIGHT;
    case LookRole::kButtonShadow: return COLOR_BTNSHADOW;
  }
  return COLOR_WINDOWTEXT;
}
}  // namespace

const TFormLook& LookOf(const TControl& control) {
  if (const TForm* form = ParentForm(&control)) return form->Look();
  return g_design_look;
}

COLORREF TFormLook::Color(LookRole role, TColor designed) const {
  return high_contrast_ ? SystemColor(SystemColorIndex(role)) : ColorToRGB(designed);
}

COLORREF TFormLook::SystemColor(int index) const {
  const COLORREF color = GetSysColor(index);
  if (!form_ || !form_->TransparentColor() || color != ColorToRGB(form_->TransparentColorValue())) return color;
  // One step off in red (or up, from 0), which no eye tells apart.
  const BYTE r = GetRValue(color);
  return RGB(r > 0 ? r - 1 : 1, GetGValue(color), GetBValue(color));
}

int TFormLook::TitleBandBottom() const {
  return form_ ? MulDiv(title_band_height_, form_->ScaleNumerator(), form_->ScaleDenominator()) : 0;
}

bool TFormLook::InTitleBand(const TControl& control) const {
  return title_band_height_ > 0 && control.Top() < TitleBandBottom();
}

void TFormLook::ReadSystemSetting() {
  HIGHCONTRASTW setting{};
  setting.cbSize = sizeof setting;
  high_contrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
                   (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool TFormLook::SetBoxColors(HDC dc, UniqueBrush& brush, COLORREF& brushColor) const {
  if (!high_contrast_) return false;
  const COLORREF back = SystemColor(COLOR_WINDOW);
  SetTextColor(dc, SystemColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, back);
  if (!brush || brushColor != back) {
    brush = SolidBrush(back);
    brushColor = back;
  }
  return true;
}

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
