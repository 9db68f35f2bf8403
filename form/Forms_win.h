// The top-level form: the native window, its windowless controls, the stored design it is
// built from and showing; its parts (scaling, focus, mouse, the modal run, accessibility)
// have their own files and classes, each reached through the form. Also brings in the standard controls a design may
// name (StdCtrls_win.h, ExtCtrls_win.h). Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "controls/ControlDesign_win.h"
#include "controls/FormSite_win.h"
#include "controls/WinControl_win.h"
#include "base/NameTable.h"
#include "window/WindowScopes_win.h"
#include "window/WindowClass_win.h"

namespace forms {

enum TBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};

// Modal results.
constexpr int mrNone = 0, mrCancel = 2;

class FormScaler;
class FormFocusKeeper;
class FormMouseRouter;
class FormModalRun;
class FormAccessPublisher;

// The client area's size, which the form hands to its scaler to keep.
struct FormClientSize {
  int width = 0, height = 0;
};

// The top-level window. A subclass registers its handlers, then reads its design text
// (however the caller stores it: a resource of this library, or text in tests), then looks
// up its controls:
//
//   TMyForm(TComponent* owner) : TForm(owner) {
//     RegisterHandler("btnOkClick", [this](TObject* s) { btnOkClick(s); });
//     ReadDesign(designText);
//     btnOk = FindChild<TPNGButton>("btnOk");
//   }
//
// The native window exists only while shown (from Show()/ShowModal() until hidden by the
// modal run or destroyed with the object).
class TForm : public TWinControl, public TFormSite {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Caption: a design text (GBK), set on the window (a Unicode window) as UTF-16, so it
  // reads the same on a system of any code page.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  int ClientWidth() const override { return client_.width; }
  int ClientHeight() const override { return client_.height; }
  void SetClientSize(int width, int height);
  // Window bounds (the frame included); the client size follows.
  void SetBounds(int left, int top, int width, int height) override;
  // The frame's width and height around the client area, for the form's border style.
  SIZE FrameExtra() const;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool TransparentColor() const override { return transparent_color_; }
  TColor TransparentColorValue() const override { return transparent_color_value_; }

  // Shows the window (creating it first) without a modal run: the show order is creation
  // as a pop-up, layered colour key, topmost band, OnShow, placement, visible.
  void Show();
  // Hides the window; it keeps its native handle.
  void Hide();

  // Runs the form modally on the calling thread and returns the modal result. A failure
  // inside a handler ends the run with mrCancel and is rethrown here once the run has been
  // cleaned up (windows re-enabled). The run itself is ModalRun()'s.
  int ShowModal();
  void SetModalResult(int result);
  // Asks the form to close: inside a modal run, ends it with mrCancel.
  void Close();

  // The form's parts, for the callers that need one.
  FormScaler& Scaler() { return *scaler_; }                       // FormScale_win.h
  FormFocusKeeper& FocusKeeper() { return *focus_; }              // FormFocus_win.h
  const FormMouseRouter& MouseRouter() const { return *mouse_; }  // FormMouse_win.h
  FormModalRun& ModalRun() { return *modal_; }                    // FormModal_win.h
  FormAccessPublisher& AccessPublisher() { return *access_; }     // FormAccessibility_win.h

  // The control that has (or gets on activation) the keyboard focus: FocusKeeper()'s.
  void SetActiveControl(TControl* control) override;
  // Tab or Shift+Tab: the keyboard is in use, so the keyboard cues show from now on.
  void TabFrom(TControl* from, bool forward) override;

  TNotifyEvent OnShow;
  // Keys the form's own window receives (a windowless control has the focus), before the
  // form's own keys: Tab and Shift+Tab, Enter or Space on the focused control. Setting the key
  // to 0 swallows it.
  TKeyEvent OnKeyDown;

  // The handler table the design's event properties name, one handler of any event kind
  // per name; register before reading. The binding is checked both ways: ReadDesign fails
  // on a name the table lacks and on a registered handler the design binds to no event.
  using THandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent, TKeyEvent, TKeyPressEvent>;
  void RegisterHandler(const std::string& name, THandler handler);

  // Reads a design (see Design_win.h) into this form: its root properties apply to the form,
  // child objects are created through the class registry, owned by and parented to the
  // form. Then scales for the screen (FormScaler::ScaleForScreen). Throws EDesignError.
  void ReadDesign(const std::string& text);

  // The child component named `name`, of type T; throws EDesignError when missing or of
  // another type.
  template <class T>
  T* FindChild(const std::string& name) const {
    T* found = dynamic_cast<T*>(FindComponent(name));
    if (!found) throw EDesignError("design lacks component " + name);
    return found;
  }

  // The factor the form has been scaled by so far, as a reduced fraction (1/1 when the
  // screen matched the design): what pictures drawn for the design's size must follow.
  int ScaleNumerator() const override;
  int ScaleDenominator() const override;

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;

  // Internal: the form's window's messages (see WindowProcedure_win.h).
  LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp);
  // Internal: a windowed child has just received the keyboard focus.
  void ControlFocused(TWinControl* control) override;

  // The look the form and its windowless controls draw in (controls/FormSite_win.h).
  const TFormLook& Look() const override { return look_; }
  // The top `height` design pixels (scaled with the form) are its title band, drawn in high
  // contrast as a caption; the controls on it take the caption's text colour.
  void SetTitleBandHeight(int height) { look_.SetTitleBandHeight(height); }

  // Accessibility (FormAccessPublisher's). Answers WM_GETOBJECT(OBJID_CLIENT) for the
  // form itself or for one of its windowed controls (`who`); 0: let the system answer.
  LRESULT AnswerAccessibleObject(TControl* who, WPARAM wp) override;
  // Something screen readers see may have changed: publishes it again, once one has asked.
  void AccessibleChanged() override;

 protected:
  HWND CreateWindowHandle(HWND parent) override;
  void HandleCreated() override;
  void HandleDestroying() override;
  void ControlRemoved(TControl* control) override;
  std::string AccessibleText() const override { return caption_; }
  const TFormSite* AsFormSite() const override { return this; }

 private:
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  DWORD WindowStyle() const;
  DWORD WindowExStyle() const;
  void Realign();
  void PlaceOnScreen();

  std::string caption_;
  TColor color_ = clBtnFace;
  TBorderStyle border_style_ = bsSizeable;
  TFormStyle form_style_ = fsNormal;
  TPosition position_ = poDefaultPosOnly;
  bool transparent_color_ = false;
  TColor transparent_color_value_ = clBlack;
  FormClientSize client_;
  bool placed_ = false;       // Position is applied at the first show only
  WindowClassRef class_ref_;  // the window's reference on its class

  TFormLook look_{this};

  base::NameTable<THandler> handlers_;

  std::unique_ptr<FormMouseRouter> mouse_;      // mouse routing
  std::unique_ptr<FormFocusKeeper> focus_;      // focus and keyboard
  std::unique_ptr<FormScaler> scaler_;          // design geometry and scaling
  std::unique_ptr<FormModalRun> modal_;         // the modal run
  std::unique_ptr<FormAccessPublisher> access_;  // what screen readers are told
};

// Registers the toolkit's own design classes (TRzEdit, TRzLabel, TbsSkinTextLabel, TImage,
// TTimer). Reading a design does this by itself; calling it again does nothing.
void RegisterStandardClasses();

// The application state shared by every form of the library while it is loaded.
namespace application {
// True once a modal run has taken the thread's quit message; every later modal run then
// ends with mrCancel after its first message. Lives for the library's life.
bool Terminated();
}  // namespace application

}  // namespace forms

#include "controls/ExtCtrls_win.h"
#include "controls/StdCtrls_win.h"
