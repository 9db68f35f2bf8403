// The form's design geometry and scaling (FormScale_win.h).
#include "form/FormScale_win.h"

#include <numeric>

#include "window/DpiContext_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

namespace {
// Measures the font's character height (tmHeight) on the screen's device context; the scaling
// compares it with the design's text height to pick the factor.
int TextHeightOf(const TFont& font) {
  WindowDc screen(nullptr);
  SelectScope select(screen.get(), font.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.get(), &tm);
  return tm.tmHeight;
}

// Scales each child's bounds and, unless it follows its parent's font, its font height, then
// recurses into windowed children; MulDiv rounds to nearest, so with 120/96 a left of 10 becomes
// 13.
void ScaleChildren(TWinControl& parent, int num, int den) {
  // Iterates a copy of the list, so a change to it while a child is resized does not disturb the
  // loop.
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

void FormScaler::ScaleForScreen() {
  int ppi;
  {
    // The scope is closed before ScaleForPixelsPerInch opens its own.
    DialogDpiScope dialog;
    ppi = PrimaryMonitorPixelsPerInch();
  }
  ScaleForPixelsPerInch(ppi);
}

// Records the current geometry of the form and every control as the design's; controls are matched
// later by address only.
void FormScaler::KeepDesignGeometry() {
  DesignGeometry& g = design_geometry_;
  g.controls.clear();
  g.font_height = form_.Font().Height();
  g.client_width = client_.width;
  g.client_height = client_.height;
  EachControl(form_, [&](TControl& c) {
    g.controls.push_back({&c, c.Left(), c.Top(), c.Width(), c.Height(), c.Font().Height()});
  });
  g.kept = true;
}

// Controls created after the record have no entry and keep their bounds and font as they are.
void FormScaler::RestoreDesignGeometry() {
  const DesignGeometry& g = design_geometry_;
  // The form's font first: the children that follow it measure again with it.
  form_.Font().SetHeight(g.font_height);
  client_.width = g.client_width;
  client_.height = g.client_height;
  EachControl(form_, [&](TControl& c) {
    for (const DesignPlace& p : g.controls) {
      if (p.control != &c) continue;
      c.SetBounds(p.left, p.top, p.width, p.height);
      if (!c.ParentFont()) c.Font().SetHeight(p.font_height);
      break;
    }
  });
  // Back at the design's geometry, so the factor ScaleBy accumulates starts again from 1/1.
  scale_num_ = scale_den_ = 1;
}

void FormScaler::ScaleForPixelsPerInch(int ppi) {
  // Text measured as the dialog's own windows measure it.
  DialogDpiScope dialog;
  // The first call records the design; later calls restore it first, so factors never compound
  // across changes of resolution.
  if (design_geometry_.kept) {
    RestoreDesignGeometry();
  } else {
    KeepDesignGeometry();
  }
  if (ppi > 0 && ppi != design_ppi_) form_.Font().SetHeight(MulDiv(form_.Font().Height(), ppi, design_ppi_));
  int textHeight = TextHeightOf(form_.Font());
  // A zero height (failed measurement) leaves the geometry unscaled. With the default 13 and a
  // measured 20, a 100-pixel width becomes 154.
  if (textHeight > 0 && textHeight != design_text_height_) ScaleBy(textHeight, design_text_height_);
  pixels_per_inch_ = ppi;
}

SIZE FormScaler::WindowSizeAt(int ppi) const {
  DialogDpiScope dialog;
  const bool kept = design_geometry_.kept;
  // Works on a copy of the font, so nothing on the form changes.
  TFont font;
  font.Assign(form_.Font());
  if (kept) font.SetHeight(design_geometry_.font_height);
  int width = kept ? design_geometry_.client_width : client_.width;
  int height = kept ? design_geometry_.client_height : client_.height;
  // Not kept means never scaled: the size is still the design's.
  if (ppi > 0 && ppi != design_ppi_) font.SetHeight(MulDiv(font.Height(), ppi, design_ppi_));
  const int textHeight = TextHeightOf(font);
  // The zero check keeps MulDiv from dividing by zero.
  if (textHeight > 0 && textHeight != design_text_height_ && design_text_height_ != 0) {
    width = MulDiv(width, textHeight, design_text_height_);
    height = MulDiv(height, textHeight, design_text_height_);
  }
  const SIZE extra = form_.FrameExtra();
  return SIZE{width + extra.cx, height + extra.cy};
}

void FormScaler::Rescale(int ppi, const RECT* suggested) {
  if (ppi <= 0) return;
  DialogDpiScope dialog;
  ScaleForPixelsPerInch(ppi);
  // At the design's own scale no ScaleBy has set the size.
  form_.SetClientSize(client_.width, client_.height);
  EachControl(form_, [](TControl& c) { c.DispatchScaleChanged(); });
  form_.DispatchScaleChanged();
  if (suggested)
    form_.SetBounds(suggested->left, suggested->top, suggested->right - suggested->left,
                    suggested->bottom - suggested->top);
  if (form_.HandleAllocated())
    RedrawWindow(form_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormScaler::ScaleBy(int num, int den) {
  if (num == den || den == 0) return;
  ScaleChildren(form_, num, den);
  form_.SetClientSize(MulDiv(client_.width, num, den), MulDiv(client_.height, num, den));
  scale_num_ *= num;
  scale_den_ *= den;
  // Keeps the fraction reduced: 120/96 has a common factor of 24 and is stored as 5/4.
  const int common = std::gcd(scale_num_, scale_den_);
  if (common > 1) scale_num_ /= common, scale_den_ /= common;
}

}  // namespace forms
