// The form painted: its colour, then its windowless controls, then the focus cue of the
// focused one, double-buffered. In high contrast: the system's colours, a caption for the
// title band and a frame, and no pictures.
#include "form/Forms_win.h"

#include <algorithm>

#include "window/WindowScopes_win.h"

namespace forms {

namespace {
void Fill(HDC dc, const RECT& r, COLORREF color) {
  UniqueBrush brush(CreateSolidBrush(color));
  ::FillRect(dc, &r, brush.get());
}
}  // namespace

const TForm* HighContrastForm(const TControl* control) {
  for (const TControl* c = control; c; c = c->Parent())
    if (auto* form = dynamic_cast<const TForm*>(c)) return form->HighContrast() ? form : nullptr;
  return nullptr;
}

COLORREF TForm::SystemColor(int index) const {
  const COLORREF color = GetSysColor(index);
  if (!transparent_color_ || color != ColorToRGB(transparent_color_value_)) return color;
  // One step off in red (or up, from 0), which no eye tells apart.
  const BYTE r = GetRValue(color);
  return RGB(r > 0 ? r - 1 : 1, GetGValue(color), GetBValue(color));
}

int TForm::TitleBandBottom() const { return MulDiv(title_band_height_, scale_num_, scale_den_); }

bool TForm::InTitleBand(const TControl& control) const {
  return title_band_height_ > 0 && control.Top() < TitleBandBottom();
}

void TForm::ReadSystemLook(bool repaint) {
  // Through the documented call (and this module's import of it), as the system keeps it.
  HIGHCONTRASTW setting{};
  setting.cbSize = sizeof setting;
  high_contrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
                   (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
  if (repaint && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT TForm::BoxColors(HDC dc) {
  const COLORREF back = SystemColor(COLOR_WINDOW);
  SetTextColor(dc, SystemColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, back);
  if (!box_brush_ || box_brush_color_ != back) {
    box_brush_.reset(CreateSolidBrush(back));
    box_brush_color_ = back;
  }
  return reinterpret_cast<LRESULT>(box_brush_.get());
}

void TForm::Paint(HDC dc, const RECT& area) {
  int w = std::max(1, client_width_), h = std::max(1, client_height_);
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  if (!memory || !bitmap) return;
  SelectScope selectBitmap(memory.get(), bitmap.get());
  const RECT all{0, 0, w, h};
  if (high_contrast_) {
    Fill(memory.get(), all, SystemColor(COLOR_WINDOW));
    if (title_band_height_ > 0) Fill(memory.get(), RECT{0, 0, w, TitleBandBottom()}, SystemColor(COLOR_ACTIVECAPTION));
  } else {
    Fill(memory.get(), all, ColorToRGB(color_));
  }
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
  if (high_contrast_) {
    // The window has no border of its own: the frame tells it from what lies behind.
    UniqueBrush frame(CreateSolidBrush(SystemColor(COLOR_WINDOWTEXT)));
    ::FrameRect(memory.get(), &all, frame.get());
  }
  if (TControl* focused = FocusCueControl()) {
    // Drawn by inverting, so it shows on any colour.
    RECT cue = focused->FocusCueRect();
    OffsetRect(&cue, focused->Left(), focused->Top());
    ::DrawFocusRect(memory.get(), &cue);
  }
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), area.left, area.top,
         SRCCOPY);
}

}  // namespace forms
