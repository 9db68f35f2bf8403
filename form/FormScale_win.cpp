// The form scaled from the screen it was designed on to the one it shows on, and anew when
// that screen's resolution changes while it is up.
#include "form/Forms_win.h"

#include <numeric>

#include "window/DpiContext_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

namespace {
int TextHeightOf(const TFont& font) {
  WindowDc screen(nullptr);
  SelectScope select(screen.get(), font.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.get(), &tm);
  return tm.tmHeight;
}

void ScaleChildren(TWinControl& parent, int num, int den) {
  for (TControl* c : std::vector<TControl*>(parent.Controls())) {
    c->SetBounds(MulDiv(c->Left(), num, den), MulDiv(c->Top(), num, den), MulDiv(c->Width(), num, den),
                 MulDiv(c->Height(), num, den));
    if (!c->ParentFont()) c->Font().SetHeight(MulDiv(c->Font().Height(), num, den));
    if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleChildren(*w, num, den);
  }
}

// Every control under `parent`, parents before their children, in creation order.
template <class Visit>
void EachControl(const TWinControl& parent, const Visit& visit) {
  for (TControl* c : std::vector<TControl*>(parent.Controls())) {
    visit(*c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) EachControl(*w, visit);
  }
}
}  // namespace

void TForm::ScaleForScreen() {
  int ppi;
  {
    DialogDpiScope dialog;
    ppi = PrimaryMonitorPixelsPerInch();
  }
  ScaleForPixelsPerInch(ppi);
}

void TForm::KeepDesignGeometry() {
  DesignGeometry& g = design_geometry_;
  g.controls.clear();
  g.font_height = Font().Height();
  g.client_width = client_width_;
  g.client_height = client_height_;
  EachControl(*this, [&](TControl& c) {
    g.controls.push_back({&c, c.Left(), c.Top(), c.Width(), c.Height(), c.Font().Height()});
  });
  g.kept = true;
}

void TForm::RestoreDesignGeometry() {
  const DesignGeometry& g = design_geometry_;
  // The form's font first: the children that follow it measure again with it.
  Font().SetHeight(g.font_height);
  client_width_ = g.client_width;
  client_height_ = g.client_height;
  EachControl(*this, [&](TControl& c) {
    for (const DesignPlace& p : g.controls) {
      if (p.control != &c) continue;
      c.SetBounds(p.left, p.top, p.width, p.height);
      if (!c.ParentFont()) c.Font().SetHeight(p.font_height);
      break;
    }
  });
  scale_num_ = scale_den_ = 1;
}

void TForm::ScaleForPixelsPerInch(int ppi) {
  // Text measured as the dialog's own windows measure it.
  DialogDpiScope dialog;
  if (design_geometry_.kept) {
    RestoreDesignGeometry();
  } else {
    KeepDesignGeometry();
  }
  if (ppi > 0 && ppi != design_ppi_) Font().SetHeight(MulDiv(Font().Height(), ppi, design_ppi_));
  int textHeight = TextHeightOf(Font());
  if (textHeight > 0 && textHeight != design_text_height_) ScaleBy(textHeight, design_text_height_);
  pixels_per_inch_ = ppi;
}

SIZE TForm::WindowSizeAt(int ppi) const {
  DialogDpiScope dialog;
  const bool kept = design_geometry_.kept;
  TFont font;
  font.Assign(Font());
  if (kept) font.SetHeight(design_geometry_.font_height);
  int width = kept ? design_geometry_.client_width : client_width_;
  int height = kept ? design_geometry_.client_height : client_height_;
  // Not kept means never scaled: the size is still the design's.
  if (ppi > 0 && ppi != design_ppi_) font.SetHeight(MulDiv(font.Height(), ppi, design_ppi_));
  const int textHeight = TextHeightOf(font);
  if (textHeight > 0 && textHeight != design_text_height_ && design_text_height_ != 0) {
    width = MulDiv(width, textHeight, design_text_height_);
    height = MulDiv(height, textHeight, design_text_height_);
  }
  const SIZE extra = FrameExtra();
  return SIZE{width + extra.cx, height + extra.cy};
}

void TForm::RescaleForPixelsPerInch(int ppi, const RECT* suggested) {
  if (ppi <= 0) return;
  DialogDpiScope dialog;
  ScaleForPixelsPerInch(ppi);
  // At the design's own scale no ScaleBy has set the size.
  SetClientSize(client_width_, client_height_);
  EachControl(*this, [](TControl& c) { c.DispatchScaleChanged(); });
  DispatchScaleChanged();
  if (suggested) SetBounds(suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top);
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm::ScaleBy(int num, int den) {
  if (num == den || den == 0) return;
  ScaleChildren(*this, num, den);
  SetClientSize(MulDiv(client_width_, num, den), MulDiv(client_height_, num, den));
  scale_num_ *= num;
  scale_den_ *= den;
  const int common = std::gcd(scale_num_, scale_den_);
  if (common > 1) scale_num_ /= common, scale_den_ /= common;
}

}  // namespace forms
