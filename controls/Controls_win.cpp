// Components, fonts, the canvas and the control base.
#include "controls/Controls_win.h"

#include <algorithm>
#include <cstring>

#include "controls/ControlDesign_win.h"
#include "controls/FormSite_win.h"
#include "controls/WinControl_win.h"
#include "window/TextCodes_win.h"
#include "window/WindowScopes_win.h"
#include "base/Failure.h"
#include "base/ScopeExit.h"
#include "image/PngDraw_win.h"

namespace forms {

// A system colour keeps its COLOR_ index in the low byte: clBtnFace becomes
// GetSysColor(COLOR_BTNFACE). Any other value loses its top byte and is already a COLORREF,
// 0x00BBGGRR.
COLORREF ColorToRGB(TColor color) {
  if (color & kSystemColorFlag) return GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0xFFFFFF;
}

// ---- TComponent -------------------------------------------------------------------------

TShiftState KeyShift() {
  // A negative GetKeyState means the key was down when the current message was posted, so the
  // result matches the message being handled rather than the keyboard now.
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {}

TComponent::~TComponent() { DestroyComponents(); }

// Each component is taken off the list before it is destroyed, so during its destructor
// FindComponent and Components() no longer see it, while its elders are still there.
void TComponent::DestroyComponents() {
  // Newest first, one at a time: a component going away may still look at its elders.
  while (!owned_.empty()) {
    std::unique_ptr<TComponent> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
}

// The first match in creation order wins; an empty name never matches, so unnamed components
// cannot be found.
TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& c : owned_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

// The value is read and dropped; returning false for any other name lets the reader report an
// unknown property.
bool TComponent::ReadProperty(const std::string& name, const DesignValue& value, DesignReader&) {
  // Design-time placement of non-visual components and the tag carry no meaning here.
  if (name == "Left" || name == "Top" || name == "Tag") {
    value.AsInt();
    return true;
  }
  return false;
}

// ---- TFont ------------------------------------------------------------------------------

TFont::TFont() = default;

TFont::~TFont() = default;

// The handle is shared rather than rebuilt, so no new GDI font is made. OnChange is fired directly
// because Changed() would drop the handle just shared.
void TFont::Assign(const TFont& other) {
  if (&other == this) return;
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  style_ = other.style_;
  charset_ = other.charset_;
  handle_ = other.Shared();
  if (OnChange) OnChange(this);
}

// An unchanged value returns early: no handle is dropped and OnChange does not fire.
void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}
void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}
void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}
void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}
void TFont::SetCharset(uint8_t charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

// Only this font lets go of the shared handle; fonts that shared it keep theirs. The GDI font goes
// with its last holder, and the next Handle() makes a new one.
void TFont::Changed() {
  handle_.reset();
  if (OnChange) OnChange(this);
}

// A null handle means CreateFontIndirectA failed; the stock GUI font used instead is a system
// object and is never deleted here.
HFONT TFont::Handle() const {
  const HFONT made = Shared()->get();
  return made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// handle_ is set even when the made font is null, so a failure is not retried until the next
// change resets it.
const TFont::SharedFont& TFont::Shared() const {
  if (!handle_) {
    LOGFONTA lf{};
    lf.lfHeight = height_;
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style_ & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (style_ & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (style_ & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = charset_;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // lf is zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name stays
    // terminated; longer names are cut.
    std::strncpy(lf.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
    handle_ = std::make_shared<const base::UniqueFont>(CreateFontIndirectA(&lf));
  }
  return handle_;
}

// ---- TCanvas ----------------------------------------------------------------------------

SIZE TCanvas::TextExtent(const std::string& text) {
  // Converted from GBK on each call; the canvas font is selected only for this measurement.
  const WideText wide = WideFromGbk(text);
  SelectScope font(dc_, font_.Handle());
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc_, wide.data(), WideLength(wide), &size);
  return size;
}

// With bsSolid the clip rectangle is filled with the brush colour behind the text (ETO_OPAQUE);
// with bsClear the background shows through. The text colour is the canvas font's, which PaintOn
// copied from the control.
void TCanvas::TextRect(const RECT& clip, int x, int y, const std::string& text) {
  const WideText wide = WideFromGbk(text);
  SelectScope font(dc_, font_.Handle());
  SetTextColor(dc_, ColorToRGB(font_.Color()));
  UINT options = ETO_CLIPPED;
  if (brush_style_ == bsSolid) {
    SetBkColor(dc_, ColorToRGB(brush_color_));
    SetBkMode(dc_, OPAQUE);
    options |= ETO_OPAQUE;
  } else {
    SetBkMode(dc_, TRANSPARENT);
  }
  ExtTextOutW(dc_, x, y, options, &clip, wide.data(), static_cast<UINT>(WideLength(wide)), nullptr);
}

base::UniqueBrush SolidBrush(COLORREF color) { return base::UniqueBrush(CreateSolidBrush(color)); }

// When the brush cannot be made, nothing is drawn; the brush is freed on return.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  const UniqueBrush brush = SolidBrush(color);
  if (brush) ::FillRect(dc, &rect, brush.get());
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
  const UniqueBrush brush = SolidBrush(color);
  if (brush) ::FrameRect(dc, &rect, brush.get());
}

void TCanvas::FillRect(const RECT& rect) {
  FillSolid(dc_, rect, ColorToRGB(brush_color_));
}

void TCanvas::Draw(int x, int y, const pngimage::TPNGObject& image) { pngimage::DrawPNG(dc_, x, y, image); }

// ---- TControl ---------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // The font's changes reach FontChanged; the destructor clears this handler first so a change
  // during teardown calls nothing on a half-destroyed control.
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  font_.OnChange = nullptr;
  if (parent_) parent_->RemoveControl(this);
  parent_ = nullptr;
}

// The old area is invalidated while the old parent still holds the control. On the new parent the
// font is copied if ParentFont is set and an alClient control is resized to fill it.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw base::Failure("a control cannot be its own parent");
  if (parent_) {
    Invalidate();
    parent_->RemoveControl(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->InsertControl(this);
    ParentFontChanged();
    if (align_ == alClient) SetAlign(alClient);
    Invalidate();
  }
}

// Invalidating before and after repaints both the old and the new area.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  Invalidate();
  visible_ = visible;
  VisibleChanged();
  Invalidate();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  CMEnabledChanged();
}

// Turning it off keeps the font as it is now.
void TControl::SetParentFont(bool parentFont) {
  parent_font_ = parentFont;
  if (parent_font_) ParentFontChanged();
}

// Only alClient changes bounds: a form parent gives its client size, any other parent its outer
// Width and Height. Other alignments are stored without effect here.
void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (align_ == alClient && parent_) {
    const TFormSite* form = dynamic_cast<const TFormSite*>(parent_);
    int w = form ? form->ClientWidth() : parent_->Width();
    int h = form ? form->ClientHeight() : parent_->Height();
    SetBounds(0, 0, w, h);
  }
}

// A windowed control invalidates its whole window; a windowless one its bounds on the parent.
// FALSE leaves the background unerased.
void TControl::Invalidate() {
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    if (self->HandleAllocated()) InvalidateRect(self->Handle(), nullptr, FALSE);
  } else if (parent_ && parent_->HandleAllocated()) {
    RECT r = BoundsRect();
    InvalidateRect(parent_->Handle(), &r, FALSE);
  }
  // A changed look may be a changed state: screen readers may ask while the thread is
  // busy right after (the login button fades, then the request blocks).
  if (TFormSite* form = ParentForm(this)) form->AccessibleChanged();
}

// UpdateWindow paints the invalidated area before returning; a windowless control's parent does
// the painting.
void TControl::Repaint() {
  Invalidate();
  TWinControl* target = dynamic_cast<TWinControl*>(this);
  if (!target) target = parent_;
  if (target && target->HandleAllocated()) UpdateWindow(target->Handle());
}

// Each bound sets one value and keeps the other three as they are now.
bool TControl::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  if (name == "Left") {
    SetBounds(value.AsInt(), top_, width_, height_);
  } else if (name == "Top") {
    SetBounds(left_, value.AsInt(), width_, height_);
  } else if (name == "Width") {
    SetBounds(left_, top_, value.AsInt(), height_);
  } else if (name == "Height") {
    SetBounds(left_, top_, width_, value.AsInt());
  } else if (name == "Visible") {
    SetVisible(value.AsBool());
  } else if (name == "Enabled") {
    SetEnabled(value.AsBool());
  } else if (name == "ParentFont") {
    SetParentFont(value.AsBool());
  } else if (name.compare(0, 5, "Font.") == 0) {
    // Drops the five characters of "Font.": "Font.Size" reaches ReadFontProperty as "Size"; a
    // sub-name it does not know fails the property.
    if (!ReadFontProperty(font_, name.substr(5), value)) return false;
  } else if (name == "Cursor") {
    static const DesignName kCursors[] = {
        {"crDefault", crDefault}, {"crArrow", crArrow}, {"crIBeam", crIBeam}, {"crHandPoint", crHandPoint}};
    cursor_ = static_cast<TCursor>(ReadNamed(value, kCursors, "cursor"));
  } else if (name == "Align") {
    static const DesignName kAligns[] = {{"alNone", alNone},   {"alTop", alTop},       {"alBottom", alBottom},
                                         {"alLeft", alLeft},   {"alRight", alRight},   {"alClient", alClient},
                                         {"alCustom", alCustom}};
    SetAlign(static_cast<TAlign>(ReadNamed(value, kAligns, "alignment")));
  } else if (name == "OnClick") {
    // The handler is looked up by its identifier through the reader.
    OnClick = reader.NotifyHandler(value.AsIdent());
  } else if (name == "OnDblClick") {
    OnDblClick = reader.NotifyHandler(value.AsIdent());
  } else if (name == "OnMouseDown") {
    OnMouseDown = reader.MouseHandler(value.AsIdent());
  } else if (name == "OnMouseUp") {
    OnMouseUp = reader.MouseHandler(value.AsIdent());
  } else if (name == "OnMouseMove") {
    OnMouseMove = reader.MouseMoveHandler(value.AsIdent());
  } else if (name == "ParentShowHint" || name == "ShowHint" || name == "ParentColor" ||
             name == "ParentBiDiMode" || name == "Hint" || name == "Anchors" || name == "Constraints.MinWidth" ||
             name == "HelpContext") {
    // Hints, anchors and bidi settings have no effect in this toolkit.
  } else {
    // Of the names TComponent knows, only Tag still reaches it; Left and Top are handled above.
    return TComponent::ReadProperty(name, value, reader);
  }
  return true;
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}
void TControl::MouseMove(TShiftState s, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, s, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::CMMouseEnter() {}
void TControl::CMMouseLeave() {}
void TControl::CMEnabledChanged() { Invalidate(); }

// The flag lets the OnChange that Assign fires reach FontChanged without clearing ParentFont;
// ScopeExit resets it even if Assign throws.
void TControl::ParentFontChanged() {
  if (!parent_font_ || !parent_) return;
  following_parent_font_ = true;
  auto reset = base::ScopeExit([this] { following_parent_font_ = false; });
  font_.Assign(parent_->Font());
}

// A change the control makes itself detaches it from the parent's font from then on.
void TControl::FontChanged() {
  if (!following_parent_font_) parent_font_ = false;
  Invalidate();
}

// ---- TGraphicControl --------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// The canvas takes the control's font so its text calls measure and draw in it; canvas_ is cleared
// on return even if Paint throws.
void TGraphicControl::PaintOn(TCanvas& canvas) {
  canvas.Font().Assign(Font());
  canvas_ = &canvas;
  auto reset = base::ScopeExit([this] { canvas_ = nullptr; });
  Paint();
}

TCanvas& TGraphicControl::Canvas() {
  // Outside PaintOn there is no canvas, and a call fails rather than drawing on a stale one.
  if (!canvas_) throw base::Failure("the canvas is only available while painting");
  return *canvas_;
}

}  // namespace forms
