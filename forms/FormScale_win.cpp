// The form scaled from the screen it was designed on to the one it shows on.
#include "Forms.h"

#include <numeric>

#include "WinHandles.h"

namespace forms {

namespace {
// The font's height in pixels on the screen's DC, measured from the font actually selected rather
// than from its stored height.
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
    // Fonts taken from the parent are left alone here; they follow the parent's font once it
    // changes.
    if (!c->ParentFont()) c->Font().SetHeight(MulDiv(c->Font().Height(), num, den));
    if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleChildren(*w, num, den);
  }
}
}  // namespace

void TForm::ScaleForScreen() {
  int ppi;
  {
    WindowDc screen(nullptr);
    ppi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
  // Fixes the font's height for the screen's resolution first: designed at 96 and shown at 144, a
  // height of -12 becomes MulDiv(-12, 144, 96) = -18.
  if (ppi > 0 && ppi != design_ppi_) Font().SetHeight(MulDiv(Font().Height(), ppi, design_ppi_));
  int textHeight = TextHeightOf(Font());
  // The layout then follows the text height actually measured, not the resolution ratio: designed
  // at 13 and measured at 20, every control scales by 20/13.
  if (textHeight > 0 && textHeight != design_text_height_) ScaleBy(textHeight, design_text_height_);
}

// The form's total factor is kept reduced: 3/2 followed by 4/3 gives 12/6, and the gcd of 6 brings
// it to 2/1.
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
