// The small form toolkit the login window is built with: components with ownership,
// fonts, a canvas, and controls (windowless ones painted by their parent form, and native
// child windows). Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "access/AccessibleRole.h"
#include "base/WinHandles_win.h"
#include "window/Events_win.h"

namespace pngimage {
class TPNGObject;
}

namespace forms {

class TComponent;
class TControl;
class TWinControl;
class TFormSite;
class DesignValue;
class DesignReader;

// Colours: 0x00BBGGRR like COLORREF, or a system colour (kSystemColorFlag | COLOR_xxx).
using TColor = uint32_t;
constexpr TColor kSystemColorFlag = 0xFF000000u;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clGray = 0x808080, clBlue = 0xFF0000,
                 clFuchsia = 0xFF00FF;
constexpr TColor clBtnFace = kSystemColorFlag | COLOR_BTNFACE;
constexpr TColor clWindow = kSystemColorFlag | COLOR_WINDOW;
constexpr TColor clWindowText = kSystemColorFlag | COLOR_WINDOWTEXT;
constexpr TColor clGrayText = kSystemColorFlag | COLOR_GRAYTEXT;
constexpr TColor clBtnHighlight = kSystemColorFlag | COLOR_BTNHIGHLIGHT;
constexpr TColor clBtnShadow = kSystemColorFlag | COLOR_BTNSHADOW;
COLORREF ColorToRGB(TColor color);

// Shift, Ctrl and Alt as held for the key message being handled.
TShiftState KeyShift();

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// States a control knows beyond enabled, visible and focused, which the form knows itself.
using TAccessibleStates = uint8_t;
constexpr TAccessibleStates asPressed = 1, asProtected = 2;
enum TCursor : int { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };

// An owner destroys the components it owns, in reverse order of creation, before itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Creates a component owned by this one: `T` takes the owner as its first argument.
  template <class T, class... Args>
  T* CreateOwned(Args&&... args) {
    auto made = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = made.get();
    owned_.push_back(std::move(made));
    return raw;
  }
  TComponent* FindComponent(const std::string& name) const;
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return owned_; }

  // Stored design: sets one property from the design. Returns false for a name the class
  // does not know (the reader then fails). Derived classes handle their own names and pass
  // the rest to the base. Properties set this way bypass the setters' side effects where
  // the class says so (images of the buttons).
  virtual bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader);
  // Called once the whole design has been read.
  virtual void Loaded() {}
  // True while a stored design is being read into the component (set by the reader until
  // just before Loaded): sizes that follow several properties are worked out once, then.
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

 protected:
  // Destroys the owned components now, newest first. Derived classes whose members the
  // owned components still use while they go call this from their own destructor.
  void DestroyComponents();

 private:
  TComponent* owner_;
  bool loading_ = false;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// A logical font; holds its GDI font handle, made lazily after a change. Fonts copied with
// Assign share one handle (the same attributes make the same font), so controls that follow
// their parent's font and the canvases they paint with make no fonts of their own.
class TFont : public TObject {
 public:
  TFont();
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  void Assign(const TFont& other);  // copies name, height, colour, style, charset; fires OnChange

  const std::string& Name() const { return name_; }
  int Height() const { return height_; }  // negative: character height in pixels
  TColor Color() const { return color_; }
  TFontStyles Style() const { return style_; }
  void SetName(const std::string& name);
  void SetHeight(int height);
  void SetColor(TColor color);
  void SetStyle(TFontStyles style);
  void SetCharset(uint8_t charset);

  HFONT Handle() const;  // created on demand, released with the last font sharing it
  TNotifyEvent OnChange;

 private:
  // One font owner shared by the fonts Assign copied; it holds nothing when the system
  // could not make the font (the GUI font is used then).
  using SharedFont = std::shared_ptr<const base::UniqueFont>;
  const SharedFont& Shared() const;
  void Changed();
  std::string name_ = "Tahoma";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  uint8_t charset_ = DEFAULT_CHARSET;
  mutable SharedFont handle_;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };

// The one maker of solid brushes, and the fill and the one-pixel frame drawn with them:
// `rect` on `dc` in `color`.
base::UniqueBrush SolidBrush(COLORREF color);
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);

// Drawing surface handed to a control while it paints: coordinates are the control's own
// client coordinates (the parent sets the viewport origin and the clipping).
class TCanvas {
 public:
  explicit TCanvas(HDC dc) : dc_(dc) {}
  HDC Handle() const { return dc_; }
  TFont& Font() { return font_; }
  void SetBrushStyle(TBrushStyle style) { brush_style_ = style; }
  void SetBrushColor(TColor color) { brush_color_ = color; }

  // Texts are design texts (GBK, see TextCodes_win.h), measured and drawn as UTF-16.
  SIZE TextExtent(const std::string& text);  // one line, in the canvas font
  // One line at (x, y), characters drawn literally (no accelerator), clipped to `clip`,
  // background per the brush style.
  void TextRect(const RECT& clip, int x, int y, const std::string& text);
  void FillRect(const RECT& rect);  // with the brush colour
  void Draw(int x, int y, const pngimage::TPNGObject& image);  // alpha-blended, natural size

 private:
  HDC dc_;
  TFont font_;
  TBrushStyle brush_style_ = bsSolid;
  TColor brush_color_ = clBtnFace;
};

// Control style flags.
using TControlStyle = uint32_t;
constexpr TControlStyle csCaptureMouse = 1, csClickEvents = 2, csDoubleClicks = 4;

// Base of every control: bounds in the parent's client coordinates, visibility, enabled
// state, font, cursor and the mouse events. The parent form routes mouse input to its
// windowless controls and calls the protected notifications below in this order:
//  - pointer arrives over an enabled or disabled control: CMMouseEnter (before the move);
//  - left press: capture starts (csCaptureMouse) and lasts until the left release; while
//    captured every move goes to the control and no enter/leave is sent to it;
//  - release of the left button inside the client rect after a single press on this
//    control: Click() first, then MouseUp; outside: MouseUp only;
//  - second press of a double click: DblClick() then MouseDown as an ordinary press; its
//    release brings no Click;
//  - a disabled control gets no press, release or move (enter/leave may still come).
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // The control as a form's site when it is a form (what ParentForm walks up to), else null.
  virtual const TFormSite* AsFormSite() const { return nullptr; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
  RECT ClientRect() const { return RECT{0, 0, width_, height_}; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  // Stores the value, then runs CMEnabledChanged(); whatever that throws reaches the caller.
  void SetEnabled(bool enabled);

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parent_font_; }
  // True: the font follows the parent's (copied now and at every change of the parent's).
  void SetParentFont(bool parentFont);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TControlStyle ControlStyle() const { return control_style_; }

  // The keyboard's way through a form (FormFocusKeeper::SelectNext): the controls with a tab stop, in
  // TabOrder. A windowless one has the focus through its form's window.
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool stop) { tab_stop_ = stop; }
  // Where the form draws the focus cue of this control while it has the focus without a
  // window of its own, in the control's client coordinates (it may reach past the bounds).
  virtual RECT FocusCueRect() const { return ClientRect(); }

  // Invalidates the control's area of its parent.
  void Invalidate();
  // Invalidates and has the parent repaint that area now, before returning.
  void Repaint();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;

  // Accessibility: the form's accessible object (access/AccessibleHost_win.h) lists
  // every visible control whose role is not arNone, in reading order, with these. The name
  // is a design text (GBK): the one set here, else the control's own text.
  virtual TAccessibleRole AccessibleRole() const { return arNone; }
  std::string AccessibleName() const { return accessible_name_.empty() ? AccessibleText() : accessible_name_; }
  void SetAccessibleName(std::string name) { accessible_name_ = std::move(name); }
  virtual TAccessibleStates AccessibleStates() const { return 0; }
  // A screen reader's "do it", and Enter or Space on the focused control: exactly what a
  // click does (the control's own click step and OnClick), and nothing while the control is
  // disabled or hidden.
  void DoDefaultAction() {
    if (Enabled() && Visible()) Click();
  }

  // Entry points the parent's input routing calls (public so the router and tests can
  // reach them); each runs the matching protected notification.
  void DispatchMouseDown(TMouseButton b, TShiftState s, int x, int y) { MouseDown(b, s, x, y); }
  void DispatchMouseUp(TMouseButton b, TShiftState s, int x, int y) { MouseUp(b, s, x, y); }
  void DispatchMouseMove(TShiftState s, int x, int y) { MouseMove(s, x, y); }
  void DispatchClick() { Click(); }
  void DispatchDblClick() { DblClick(); }
  void DispatchMouseEnter() { CMMouseEnter(); }
  void DispatchMouseLeave() { CMMouseLeave(); }
  void DispatchScaleChanged() { ScaleChanged(); }

 protected:
  // Defaults raise the published events.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  // Defaults: nothing (enter/leave) and Invalidate (enabled changed).
  virtual void CMMouseEnter();
  virtual void CMMouseLeave();
  virtual void CMEnabledChanged();
  // The parent's font changed, or the control was parented: copy it while ParentFont.
  virtual void ParentFontChanged();
  // The control's own font changed (not by following the parent): default clears
  // ParentFont and invalidates.
  virtual void FontChanged();
  // Visible has just changed (the control's area is invalidated before and after).
  virtual void VisibleChanged() {}
  // The form was scaled anew for another resolution while shown (WM_DPICHANGED, see
  // FormScaler::Rescale): bounds and fonts are the new ones already; whatever the
  // control drew or sized for the old scale is redone here. Every control of the form hears
  // it, the form itself last.
  virtual void ScaleChanged() {}
  // The text a screen reader names the control by when no accessible name is set.
  virtual std::string AccessibleText() const { return {}; }

  void SetControlStyle(TControlStyle style) { control_style_ = style; }

 private:
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool parent_font_ = true;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  int tab_order_ = -1;
  bool tab_stop_ = false;
  TControlStyle control_style_ = csCaptureMouse | csClickEvents | csDoubleClicks;
  bool following_parent_font_ = false;  // set while copying the parent's font
  TFont font_;
  std::string accessible_name_;

  friend class TWinControl;  // tells its children of font changes
};

// A control without a window of its own, painted by its parent in creation order.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  // Called by the parent with a canvas whose origin is the control's top-left corner and
  // whose clipping is the control's bounds.
  void PaintOn(TCanvas& canvas);

 protected:
  virtual void Paint() {}
  // Valid only inside Paint().
  TCanvas& Canvas();

 private:
  TCanvas* canvas_ = nullptr;
};

}  // namespace forms
