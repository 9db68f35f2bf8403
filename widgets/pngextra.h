// Windowless push buttons drawn from PNG images with alpha: TPNGButton (hover, pressed and
// disabled looks, optional caption and frame) and TPngButtonEx (caption placed by margin and
// spacing, optional fit to its content). Windows-only; the arithmetic is in ButtonLayout.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "controls/Controls_win.h"
#include "image/PngImage.h"
#include "widgets/ButtonLayout.h"
#include "widgets/FadedCopy.h"

namespace forms {
class TFormLook;
}

namespace widgets {

class TPNGButton : public forms::TGraphicControl {
 public:
  explicit TPNGButton(forms::TComponent* owner);
  ~TPNGButton() override;

  // Every setter stores and repaints at once, even when the value is the same.
  TPNGButtonLayout ButtonLayout() const { return button_layout_; }
  void SetButtonLayout(TPNGButtonLayout value);
  TPNGButtonStyle ButtonStyle() const { return button_style_; }
  void SetButtonStyle(TPNGButtonStyle value);
  const std::string& Caption() const { return caption_; }  // a design text (GBK bytes)
  void SetCaption(const std::string& value);

  // Reading gives the button's own image; assigning copies `value` into it (null empties it)
  // and the caller keeps its own. Assigning the normal image also remakes the faded copy,
  // which fails with the image library's missing-header error for an empty image (the
  // normal image is then already empty, and nothing is repainted).
  pngimage::TPNGObject& ImageNormal() { return image_normal_; }
  const pngimage::TPNGObject& ImageNormal() const { return image_normal_; }
  void SetImageNormal(const pngimage::TPNGObject* value);
  pngimage::TPNGObject& ImageDown() { return image_down_; }
  const pngimage::TPNGObject& ImageDown() const { return image_down_; }
  void SetImageDown(const pngimage::TPNGObject* value);
  pngimage::TPNGObject& ImageOver() { return image_over_; }
  const pngimage::TPNGObject& ImageOver() const { return image_over_; }
  void SetImageOver(const pngimage::TPNGObject* value);

  const forms::TNotifyEvent& OnMouseEnter() const { return on_mouse_enter_; }
  void SetOnMouseEnter(forms::TNotifyEvent handler) { on_mouse_enter_ = std::move(handler); }
  const forms::TNotifyEvent& OnMouseExit() const { return on_mouse_exit_; }
  void SetOnMouseExit(forms::TNotifyEvent handler) { on_mouse_exit_ = std::move(handler); }

  // A push button for screen readers, named by its caption unless given a name.
  forms::TAccessibleRole AccessibleRole() const override { return forms::arPushButton; }
  forms::TAccessibleStates AccessibleStates() const override { return PressedLook() ? forms::asPressed : 0; }
  // The focus cue: just around the caption where it was last painted, as on a push button;
  // around the whole button without a caption.
  RECT FocusCueRect() const override;

  // Interaction state, for the window that hosts the button and for tests.
  TPNGButtonPhase Phase() const { return phase_; }
  bool PointerInside() const { return pointer_inside_; }
  const pngimage::TPNGObject& ImageFaded() const { return image_faded_; }

  // Stored designs fill the images straight from their PNG bytes: no faded copy is made.
  bool ReadProperty(const std::string& name, const forms::DesignValue& value,
                    forms::DesignReader& reader) override;

 protected:
  void MouseDown(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  void MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  void MouseMove(forms::TShiftState shift, int x, int y) override;
  void Click() override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMEnabledChanged() override;
  void Paint() override;
  std::string AccessibleText() const override { return caption_; }

  bool PressedLook() const { return IsPressedLook(phase_, pointer_inside_); }
  const pngimage::TPNGObject& ChosenImage() const;
  // The painting steps before the layout: the button's font onto the canvas, the image to
  // show and the extents the layouts need.
  struct PaintInputs {
    const pngimage::TPNGObject* image = nullptr;
    ContentInput content;
  };
  PaintInputs PreparePaint();
  // The painting steps after the layout: frame, clear brush, image, grey text while
  // disabled, caption clipped to what the frame leaves (its place kept for the focus cue).
  void DrawLook(const PaintInputs& in, const ContentPlacement& at);
  // The same in a look without pictures (high contrast): flat, in the look's button face and
  // text colours with an outline (doubled under the pointer, face and text swapped while
  // pressed), the faded look as the disabled-text colour; no image. A button without a
  // caption shows a cross.
  void DrawPlainLook(const forms::TFormLook& look, const PaintInputs& in, const ContentPlacement& at);

 private:
  TPNGButtonStyle button_style_ = pbsDefault;
  bool pointer_inside_ = false;
  std::string caption_;
  TPNGButtonLayout button_layout_ = pbsImageAbove;
  TPNGButtonPhase phase_ = pbpIdle;
  pngimage::TPNGObject image_down_;
  pngimage::TPNGObject image_normal_;
  pngimage::TPNGObject image_faded_;
  pngimage::TPNGObject image_over_;
  forms::TNotifyEvent on_mouse_enter_;
  forms::TNotifyEvent on_mouse_exit_;
  RECT caption_box_{};  // where the caption was last painted; empty before
};

class TPngButtonEx : public TPNGButton {
 public:
  using TPNGButton::TPNGButton;

  // These setters repaint only on a change.
  int Margin() const { return margin_; }
  void SetMargin(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  // True: paint with the plain button's layout; margin, spacing and fitting are ignored.
  bool AutoAdjustment() const { return auto_adjustment_; }
  void SetAutoAdjustment(bool value);
  // Fits the size to image and caption while painting, only when not aligned.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool value);

  bool ReadProperty(const std::string& name, const forms::DesignValue& value,
                    forms::DesignReader& reader) override;

 protected:
  void Paint() override;

 private:
  int margin_ = 0;
  int spacing_ = 0;
  bool auto_adjustment_ = false;
  bool auto_size_ = false;
};

// Draws the frame of `kind` over `client` in the look's colours for a button's edges.
void DrawButtonFrame(HDC dc, FrameKind kind, const Rect& client, const forms::TFormLook& look);

// Makes "TPNGButton" and "TPngButtonEx" known to design reading. Call before reading a
// design that names them; calling again is harmless.
void RegisterPngButtonClasses();

}  // namespace widgets
