// TPNGButton: state, notifications and painting.
#include "widgets/pngextra.h"

#include <algorithm>
#include <utility>

#include "base/WinHandles_win.h"
#include "controls/FormSite_win.h"

namespace widgets {

using pngimage::TPNGObject;

TPNGButton::TPNGButton(forms::TComponent* owner) : forms::TGraphicControl(owner) {
  // While the left button is held after a press, all mouse input comes here.
  SetControlStyle(ControlStyle() | forms::csCaptureMouse);
  SetBounds(Left(), Top(), 23, 23);
}

TPNGButton::~TPNGButton() = default;

void TPNGButton::SetButtonLayout(TPNGButtonLayout value) {
  button_layout_ = value;
  Repaint();
}

void TPNGButton::SetButtonStyle(TPNGButtonStyle value) {
  button_style_ = value;
  Repaint();
}

void TPNGButton::SetCaption(const std::string& value) {
  caption_ = value;
  Repaint();
}

void TPNGButton::SetImageNormal(const TPNGObject* value) {
  image_normal_.Assign(value);
  MakeFadedCopy(image_normal_, image_faded_);
  Repaint();
}

void TPNGButton::SetImageDown(const TPNGObject* value) {
  image_down_.Assign(value);
  Repaint();
}

void TPNGButton::SetImageOver(const TPNGObject* value) {
  image_over_.Assign(value);
  Repaint();
}

// Each notification takes the button's own step first, then the base's step that raises
// the published event.

void TPNGButton::MouseDown(forms::TMouseButton button, forms::TShiftState shift, int x, int y) {
  if (phase_ == pbpIdle && button == forms::mbLeft) {
    phase_ = pbpPressed;
    Repaint();
  }
  forms::TGraphicControl::MouseDown(button, shift, x, y);
}

void TPNGButton::MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) {
  if (phase_ == pbpPressed) {  // whichever button was released
    phase_ = pbpIdle;
    Repaint();
  }
  forms::TGraphicControl::MouseUp(button, shift, x, y);
}

void TPNGButton::MouseMove(forms::TShiftState shift, int x, int y) {
  // Never clears the flag: while captured after a press no leave comes, so a drag off the
  // button keeps the pressed look until the release.
  if (x >= 0 && x < Width() && y >= 0 && y < Height() && !pointer_inside_ && phase_ != pbpPressed) {
    pointer_inside_ = true;
    Repaint();
  }
  forms::TGraphicControl::MouseMove(shift, x, y);
}

void TPNGButton::Click() {
  // The click comes before the release: the idle look is on screen when OnClick runs.
  if (phase_ == pbpPressed) {
    phase_ = pbpIdle;
    Repaint();
  }
  forms::TGraphicControl::Click();
}

// Enter and leave replace the platform's handling entirely, and are ignored while disabled
// (the flag then keeps whatever it was).
void TPNGButton::CMMouseEnter() {
  if (!Enabled()) return;
  if (on_mouse_enter_) on_mouse_enter_(this);
  pointer_inside_ = true;
  Repaint();
}

void TPNGButton::CMMouseLeave() {
  if (!Enabled()) return;
  if (on_mouse_exit_) on_mouse_exit_(this);
  pointer_inside_ = false;
  Repaint();
}

void TPNGButton::CMEnabledChanged() {
  // The fade can fail (empty normal image); the phase and the screen then stay as they were.
  if (!Enabled()) MakeFadedCopy(image_normal_, image_faded_);
  phase_ = Enabled() ? pbpIdle : pbpDisabled;
  Repaint();
}

const TPNGObject& TPNGButton::ChosenImage() const {
  ImageAvailability have;
  have.down = !image_down_.Empty();
  have.over = !image_over_.Empty();
  have.faded = !image_faded_.Empty();
  switch (ChooseImage(phase_, pointer_inside_, Enabled(), have)) {
    case ImageChoice::Down:
      return image_down_;
    case ImageChoice::Over:
      return image_over_;
    case ImageChoice::Faded:
      return image_faded_;
    case ImageChoice::Normal:
      break;
  }
  return image_normal_;
}

TPNGButton::PaintInputs TPNGButton::PreparePaint() {
  forms::TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  PaintInputs in;
  in.image = &ChosenImage();
  in.content.layout = button_layout_;
  in.content.button = {Width(), Height()};
  if (!in.image->Empty()) in.content.image = {in.image->Width(), in.image->Height()};
  in.content.hasCaption = !caption_.empty();
  if (in.content.hasCaption) {
    const SIZE extent = canvas.TextExtent(caption_);
    in.content.caption = {extent.cx, extent.cy};
  }
  in.content.pressedLook = PressedLook();
  return in;
}

void TPNGButton::DrawLook(const PaintInputs& in, const ContentPlacement& at) {
  const forms::TFormLook& look = forms::LookOf(*this);
  if (!look.DrawsPictures()) {
    DrawPlainLook(look, in, at);
    return;
  }
  const TPNGObject& image = *in.image;
  forms::TCanvas& canvas = Canvas();
  const RECT bounds = ClientRect();
  const Rect client{bounds.left, bounds.top, bounds.right, bounds.bottom};
  const FrameKind frame = ChooseFrame(button_style_, phase_, pointer_inside_);
  DrawButtonFrame(canvas.Handle(), frame, client, look);
  const Rect clip = CaptionClip(frame, client);

  canvas.SetBrushStyle(forms::bsClear);
  if (!image.Empty()) canvas.Draw(at.image.x, at.image.y, image);
  if (phase_ == pbpDisabled) canvas.Font().SetColor(forms::clGrayText);
  if (!caption_.empty()) {
    canvas.TextRect(RECT{clip.left, clip.top, clip.right, clip.bottom}, at.caption.x, at.caption.y, caption_);
    caption_box_ = RECT{at.caption.x, at.caption.y, at.caption.x + in.content.caption.cx,
                        at.caption.y + in.content.caption.cy};
  }
}

void TPNGButton::DrawPlainLook(const forms::TFormLook& look, const PaintInputs& in, const ContentPlacement& at) {
  forms::TCanvas& canvas = Canvas();
  HDC dc = canvas.Handle();
  const RECT bounds = ClientRect();
  const bool pressed = PressedLook();
  using forms::LookRole;
  COLORREF face = look.Color(LookRole::kButtonFace, forms::clBtnFace);
  COLORREF ink = look.Color(phase_ == pbpDisabled ? LookRole::kDisabledText : LookRole::kButtonText,
                            phase_ == pbpDisabled ? forms::clGrayText : forms::clWindowText);
  if (pressed) std::swap(face, ink);
  {
    forms::FillSolid(dc, bounds, face);
    forms::FrameSolid(dc, bounds, ink);
    if (pointer_inside_ && Enabled() && !pressed) {
      RECT inner = bounds;
      InflateRect(&inner, -1, -1);
      forms::FrameSolid(dc, inner, ink);
    }
  }
  if (caption_.empty()) {
    // The close cross: two strokes, thicker as the button grows with the screen.
    const int thickness = std::max(1, Height() / 8);
    const int inset = std::max(2, Height() / 4);
    base::UniquePen pen(CreatePen(PS_SOLID, thickness, ink));
    base::SelectScope select(dc, pen.get());
    MoveToEx(dc, inset, inset, nullptr);
    LineTo(dc, Width() - inset, Height() - inset);
    MoveToEx(dc, Width() - inset - 1, inset, nullptr);
    LineTo(dc, inset - 1, Height() - inset);
    return;
  }
  canvas.SetBrushStyle(forms::bsClear);
  canvas.Font().SetColor(ink);
  canvas.TextRect(bounds, at.caption.x, at.caption.y, caption_);
  caption_box_ = RECT{at.caption.x, at.caption.y, at.caption.x + in.content.caption.cx,
                      at.caption.y + in.content.caption.cy};
}

RECT TPNGButton::FocusCueRect() const {
  const RECT client = ClientRect();
  if (caption_.empty() || IsRectEmpty(&caption_box_)) return client;
  RECT around = caption_box_;
  InflateRect(&around, 3, 2);
  RECT inside;
  return IntersectRect(&inside, &around, &client) ? inside : client;
}

void TPNGButton::Paint() {
  const PaintInputs in = PreparePaint();
  DrawLook(in, PlainLayout(in.content));
}

}  // namespace widgets
