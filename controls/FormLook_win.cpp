// The look (FormLook_win.h): the colours of its roles, the high-contrast setting, the edit
// boxes' colours and the form painted in it.
#include "controls/FormLook_win.h"

#include <algorithm>
#include <vector>

#include "controls/FormSite_win.h"

namespace forms {

namespace {
// The design's own look, for a control on no form.
const TFormLook g_design_look;

// The system colour index of each role in high contrast.
int SystemColorIndex(LookRole role) {
  // Maps each role to a GetSysColor index; a role outside the list falls back to window text.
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

// A control on a form takes that form's look; any other control shares the one design look.
const TFormLook& LookOf(const TControl& control) {
  if (const TFormSite* form = ParentForm(&control)) return form->Look();
  return g_design_look;
}

// In high contrast the designed colour is ignored in favour of the role's system colour.
COLORREF TFormLook::Color(LookRole role, TColor designed) const {
  return high_contrast_ ? SystemColor(SystemColorIndex(role)) : ColorToRGB(designed);
}

COLORREF TFormLook::SystemColor(int index) const {
  const COLORREF color = GetSysColor(index);
  // Changed only when the form has a transparent colour equal to this system colour; otherwise
  // returned as is.
  if (!form_ || !form_->TransparentColor() || color != ColorToRGB(form_->TransparentColorValue())) return color;
  // One step off in red (or up, from 0), which no eye tells apart.
  const BYTE r = GetRValue(color);
  // System black with a black transparent colour gives RGB(1, 0, 0); red 200 gives 199, so the
  // colour no longer matches the transparent one.
  return RGB(r > 0 ? r - 1 : 1, GetGValue(color), GetBValue(color));
}

int TFormLook::TitleBandBottom() const {
  // Band height at the form's scale: 30 at 3/2 gives 45. No form means no band.
  return form_ ? MulDiv(title_band_height_, form_->ScaleNumerator(), form_->ScaleDenominator()) : 0;
}

bool TFormLook::InTitleBand(const TControl& control) const {
  return title_band_height_ > 0 && control.Top() < TitleBandBottom();
}

void TFormLook::ReadSystemSetting(HWND redraw) {
  HIGHCONTRASTW setting{};
  setting.cbSize = sizeof setting;
  // A failed query counts as high contrast off.
  high_contrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
                   (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
  // A null window only reads the setting.
  if (redraw) RedrawWindow(redraw, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

HBRUSH TFormLook::BoxColors(HDC dc) {
  // Null outside high contrast, where the box keeps its usual colours.
  if (!high_contrast_) return nullptr;
  const COLORREF back = SystemColor(COLOR_WINDOW);
  SetTextColor(dc, SystemColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, back);
  // The brush is made again only when missing or when the system colour changed; the look keeps
  // it.
  if (!box_brush_ || box_brush_color_ != back) {
    box_brush_ = SolidBrush(back);
    box_brush_color_ = back;
  }
  return box_brush_.get();
}

void TFormLook::PaintForm(HDC dc, const RECT& area, const std::vector<TControl*>& controls, TColor color,
                          const TControl* cue) const {
  if (!form_) return;
  // At least 1 by 1, so the bitmap is never asked for a zero size.
  const int w = std::max(1, form_->ClientWidth()), h = std::max(1, form_->ClientHeight());
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  // If either cannot be created, nothing is painted.
  if (!memory || !bitmap) return;
  SelectScope selectBitmap(memory.get(), bitmap.get());
  const RECT all{0, 0, w, h};
  FillSolid(memory.get(), all, Color(LookRole::kBackground, color));
  // In the design's look the band is the form's colour, drawn again.
  if (TitleBandBottom() > 0) FillSolid(memory.get(), RECT{0, 0, w, TitleBandBottom()}, Color(LookRole::kTitleBand, color));
  // Loops over a copy, so a control whose painting changes the list does not disturb the loop.
  for (TControl* c : std::vector<TControl*>(controls)) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible()) continue;
    RECT bounds = g->BoundsRect(), overlap;
    if (!IntersectRect(&overlap, &bounds, &area)) continue;
    // Restores origin and clip after each control, so each paints in its own coordinates, clipped
    // to its size.
    SavedDc saved(memory.get());
    SetViewportOrgEx(memory.get(), g->Left(), g->Top(), nullptr);
    IntersectClipRect(memory.get(), 0, 0, g->Width(), g->Height());
    TCanvas canvas(memory.get());
    g->PaintOn(canvas);
  }
  // Drawn after the controls, so the frame lies over them.
  if (FramesForm()) FrameSolid(memory.get(), all, Color(LookRole::kText, color));
  if (cue) {
    // Drawn by inverting, so it shows on any colour.
    RECT rect = cue->FocusCueRect();
    // The cue's rectangle is in the control's coordinates; moved into the form's.
    OffsetRect(&rect, cue->Left(), cue->Top());
    ::DrawFocusRect(memory.get(), &rect);
  }
  // Only the requested area is copied, at the same position it had in the bitmap.
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), area.left, area.top,
         SRCCOPY);
}

}  // namespace forms
