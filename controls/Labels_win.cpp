// The two kinds of label a design may name: one caption (TRzLabel) or lines of text
// (TbsSkinTextLabel), measured and drawn as the GBK texts of the design they are.
#include "controls/StdCtrls_win.h"

#include "controls/ControlDesign_win.h"
#include "controls/FormSite_win.h"
#include "controls/IgnoredProperties_win.h"
#include "window/TextCodes_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

namespace {

// Measures one line of a design text (GBK) in `font` on the screen, as DrawLine draws it.
SIZE MeasureLine(const TFont& font, const std::string& text) {
  const WideText wide = WideFromGbk(text);
  WindowDc screen(nullptr);
  SelectScope select(screen.get(), font.Handle());
  RECT r{0, 0, 0, 0};
  DrawTextW(screen.get(), wide.data(), WideLength(wide), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The colour a label's text is drawn in: its font's (grey while disabled), as the look has
// it for a disabled label, a link, the title band or the background.
COLORREF TextColor(const TLabelControl& label) {
  const TFormLook& look = LookOf(label);
  if (!label.Enabled()) return look.Color(LookRole::kDisabledText, clGrayText);
  if (label.OnClick) return look.Color(LookRole::kLink, label.Font().Color());
  return look.Color(look.InTitleBand(label) ? LookRole::kTitleText : LookRole::kText, label.Font().Color());
}

// Readies the canvas for a label's text: a link underlined where the look says so.
void PrepareLabelFont(TCanvas& canvas, const TLabelControl& label) {
  if (label.OnClick && LookOf(label).UnderlinesLinks())
    canvas.Font().SetStyle(static_cast<TFontStyles>(label.Font().Style() | fsUnderline));
}

// Draws one line of a design text (GBK) as the characters it stands for.
void DrawLine(TCanvas& canvas, COLORREF color, RECT r, const std::string& text) {
  const WideText wide = WideFromGbk(text);
  HDC dc = canvas.Handle();
  SelectScope select(dc, canvas.Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextW(dc, wide.data(), WideLength(wide), &r, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_TOP);
}

}  // namespace

// ---- TRzLabel -----------------------------------------------------------------------------

TRzLabel::TRzLabel(TComponent* owner) : TLabelControl(owner) { SetBounds(0, 0, 65, 17); }

void TRzLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  AdjustSize();
  Invalidate();
}

void TRzLabel::SetAutoSize(bool autoSize) {
  auto_size_ = autoSize;
  AdjustSize();
}

void TRzLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

void TRzLabel::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TRzLabel::Loaded() { AdjustSize(); }

void TRzLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustSize();
}

void TRzLabel::AdjustSize() {
  // While the design is read, each font property and the caption would measure again;
  // Loaded measures once with the final values.
  if (!auto_size_ || Loading()) return;
  SIZE size = MeasureLine(Font(), caption_);
  SetBounds(Left(), Top(), size.cx, size.cy);
}

void TRzLabel::Paint() {
  RECT r = ClientRect();
  if (!transparent_) {
    // The background of the text's colour (TextColor): the title band's on the band.
    const TFormLook& look = LookOf(*this);
    FillSolid(Canvas().Handle(), r,
              look.Color(look.InTitleBand(*this) ? LookRole::kTitleBand : LookRole::kBackground, color_));
  }
  PrepareLabelFont(Canvas(), *this);
  DrawLine(Canvas(), TextColor(*this), r, caption_);
}

bool TRzLabel::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  static const char* const kIgnoredProperties[] = {"WordWrap", "Layout", "Alignment", "BorderOuter", "BorderInner",
                                                   "TextStyle", "ShadowColor", "ShadowDepth", "Rotation", "LightTextStyle"};
  if (name == "Caption") {
    SetCaption(value.AsString());
  } else if (name == "AutoSize") {
    SetAutoSize(value.AsBool());
  } else if (name == "Transparent") {
    SetTransparent(value.AsBool());
  } else if (name == "Color") {
    SetColor(ReadColor(value));
  } else if (IsIgnoredProperty(name, kIgnoredProperties, sizeof kIgnoredProperties / sizeof *kIgnoredProperties)) {
    // Single-line, left-aligned, without effects: what the window uses.
  } else {
    return TGraphicControl::ReadProperty(name, value, reader);
  }
  return true;
}

// ---- TbsSkinTextLabel ---------------------------------------------------------------------

TbsSkinTextLabel::TbsSkinTextLabel(TComponent* owner) : TLabelControl(owner) { SetBounds(0, 0, 65, 17); }

void TbsSkinTextLabel::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  AdjustSize();
  Repaint();
}

void TbsSkinTextLabel::Loaded() { AdjustSize(); }

void TbsSkinTextLabel::FontChanged() {
  TGraphicControl::FontChanged();
  // Style and colour changes are visible at once and may change the size.
  AdjustSize();
  Repaint();
}

void TbsSkinTextLabel::AdjustSize() {
  if (Loading()) return;  // Loaded measures once with the final font and lines
  int width = 0, height = 0;
  line_heights_.clear();
  if (lines_.empty()) {
    height = MeasureLine(Font(), " ").cy;
  }
  for (const std::string& line : lines_) {
    SIZE size = MeasureLine(Font(), line.empty() ? std::string(" ") : line);
    width = std::max(width, static_cast<int>(line.empty() ? 0 : size.cx));
    height += size.cy;
    line_heights_.push_back(size.cy);
  }
  SetBounds(Left(), Top(), width, height);
}

std::string TbsSkinTextLabel::AccessibleText() const {
  std::string text;
  for (const std::string& line : lines_) {
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

void TbsSkinTextLabel::Paint() {
  // Every change of the font or the lines measured them again; a paint reuses that.
  const bool measured = line_heights_.size() == lines_.size();
  PrepareLabelFont(Canvas(), *this);
  const COLORREF color = TextColor(*this);
  int y = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    const int height = measured ? line_heights_[i] : MeasureLine(Font(), line.empty() ? std::string(" ") : line).cy;
    DrawLine(Canvas(), color, RECT{0, y, Width(), y + height}, line);
    y += height;
  }
}

bool TbsSkinTextLabel::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  static const char* const kIgnoredProperties[] = {"Transparent", "AutoSize", "WordWrap", "Alignment", "Layout"};
  if (name == "Lines.Strings") {
    if (value.kind != DesignValue::Kind::StringList) throw EDesignError("Lines.Strings expects a string list");
    SetLines(value.items);
  } else if (name == "UseSkinFont" || name == "UseSkinColor") {
    value.AsBool();  // skin settings only matter with skin data attached, which this window never has
  } else if (name == "SkinDataName") {
    value.AsString();
  } else if (name.compare(0, 12, "DefaultFont.") == 0) {
    TFont unused;  // checked like any font, then dropped: it too only serves skin data
    if (!ReadFontProperty(unused, name.substr(12), value)) return false;
  } else if (IsIgnoredProperty(name, kIgnoredProperties, sizeof kIgnoredProperties / sizeof *kIgnoredProperties)) {
    // Transparent and sized to its text already; one line, left-aligned.
  } else {
    return TGraphicControl::ReadProperty(name, value, reader);
  }
  return true;
}

}  // namespace forms
