// The form as its controls see it: the walk from a control to its form, and the look.
#include "controls/FormSite_win.h"

#include "controls/WinControl_win.h"

namespace forms {

const TFormSite* ParentForm(const TControl* control) {
  for (const TControl* c = control; c; c = c->Parent())
    if (auto* form = dynamic_cast<const TFormSite*>(c)) return form;
  return nullptr;
}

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
  if (const TFormSite* form = ParentForm(&control)) return form->Look();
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

}  // namespace forms
