// Windowless push buttons drawn from PNG images with alpha: TPNGButton (hover, pressed and
// disabled looks, optional caption and frame) and TPngButtonEx (caption placed by margin and
// spacing, optional fit to its content). Windows-only; the arithmetic is in ButtonLayout.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "forms/Controls_win.h"
#include "image/PngImage.h"
#include "ButtonLayout.h"
#include "FadedCopy.h"

namespace forms {
class TForm;
}

namespace widgets {

class TPNGButton : public forms::TGraphicControl {
 public:
  explicit TPNGButton(forms::TComponent* owner);
  ~TPNGButton() override;

  // Every setter stores and repaints at once, even when the value is the same.
  TPNGButtonLayout ButtonLayout() const { return FButtonLayout; }
  void SetButtonLayout(TPNGButtonLayout value);
  TPNGButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TPNGButtonStyle value);
  const std::string& Caption() const { return FCaption; }  // a design text (GBK bytes)
  void SetCaption(const std::string& value);

  // Reading gives the button's own image; assigning copies `value` into it (null empties it)
  // and the caller keeps its own. Assigning the normal image also remakes the faded copy,
  // which fails with the image library's missing-header error for an empty image (the
  // normal image is then already empty, and nothing is repainted).
  pngimage::TPNGObject& ImageNormal() { return FImageNormal; }
  const pngimage::TPNGObject& ImageNormal() const { return FImageNormal; }
  void SetImageNormal(const pngimage::TPNGObject* value);
  pngimage::TPNGObject& ImageDown() { return FImageDown; }
  const pngimage::TPNGObject& ImageDown() const { return FImageDown; }
  void SetImageDown(const pngimage::TPNGObject* value);
  pngimage::TPNGObject& ImageOver() { return FImageOver; }
  const pngimage::TPNGObject& ImageOver() const { return FImageOver; }
  void SetImageOver(const pngimage::TPNGObject* value);

  const forms::TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(forms::TNotifyEvent handler) { FOnMouseEnter = std::move(handler); }
  const forms::TNotifyEvent& OnMouseExit() const { return FOnMouseExit; }
  void SetOnMouseExit(forms::TNotifyEvent handler) { FOnMouseExit = std::move(handler); }

  // A push button for screen readers, named by its caption unless given a name.
  forms::TAccessibleRole AccessibleRole() const override { return forms::arPushButton; }
  forms::TAccessibleStates AccessibleStates() const override { return PressedLook() ? forms::asPressed : 0; }
  // The focus cue: just around the caption where it was last painted, as on a push button;
  // around the whole button without a caption.
  RECT FocusCueRect() const override;

  // Interaction state, for the window that hosts the button and for tests.
  TPNGButtonPhase Phase() const { return FPhase; }
  bool PointerInside() const { return FPointerInside; }
  const pngimage::TPNGObject& ImageFaded() const { return FImageFaded; }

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
  std::string AccessibleText() const override { return FCaption; }

  bool PressedLook() const { return IsPressedLook(FPhase, FPointerInside); }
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
  // The same in high contrast: flat, in the button face and text colours with an outline
  // (doubled under the pointer, face and text swapped while pressed), the faded look as the
  // disabled-text colour; no image. A button without a caption shows a cross.
  void DrawSystemLook(const forms::TForm& form, const PaintInputs& in, const ContentPlacement& at);

 private:
  TPNGButtonStyle FButtonStyle = pbsDefault;
  bool FPointerInside = false;
  std::string FCaption;
  TPNGButtonLayout FButtonLayout = pbsImageAbove;
  TPNGButtonPhase FPhase = pbpIdle;
  pngimage::TPNGObject FImageDown;
  pngimage::TPNGObject FImageNormal;
  pngimage::TPNGObject FImageFaded;
  pngimage::TPNGObject FImageOver;
  forms::TNotifyEvent FOnMouseEnter;
  forms::TNotifyEvent FOnMouseExit;
  RECT FCaptionBox{};  // where the caption was last painted; empty before
};

class TPngButtonEx : public TPNGButton {
 public:
  using TPNGButton::TPNGButton;

  // These setters repaint only on a change.
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  // True: paint with the plain button's layout; margin, spacing and fitting are ignored.
  bool AutoAdjustment() const { return FAutoAdjustment; }
  void SetAutoAdjustment(bool value);
  // Fits the size to image and caption while painting, only when not aligned.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  bool ReadProperty(const std::string& name, const forms::DesignValue& value,
                    forms::DesignReader& reader) override;

 protected:
  void Paint() override;

 private:
  int FMargin = 0;
  int FSpacing = 0;
  bool FAutoAdjustment = false;
  bool FAutoSize = false;
};

// Draws the frame of `kind` over `client` with the system colours.
void DrawButtonFrame(HDC dc, FrameKind kind, const Rect& client);

// Makes "TPNGButton" and "TPngButtonEx" known to design reading. Call before reading a
// design that names them; calling again is harmless.
void RegisterPngButtonClasses();

}  // namespace widgets
