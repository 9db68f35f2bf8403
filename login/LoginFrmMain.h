// The login window: a borderless, always-on-top panel built entirely from its stored
// design (resource TLOGINFRM). The members below are bound by name once the design has
// been read; the handlers are bound to the controls' events by the design as well.
#pragma once

#include <cstdint>
#include <memory>

#include "form/Forms_win.h"

namespace assets {
class ScaledArtwork;
}  // namespace assets
namespace widgets {
class TPNGButton;
class TPngButtonEx;
}  // namespace widgets

// What the design and the window must agree on, each listed once: the controls the window
// binds by name (class, name) and the handlers the design binds to their events by name
// (name, parameters). A control or handler is added here and nowhere else. No C++ code calls
// a handler: the binding is a line of assets/LoginFrm.dfm (`OnClick = btnlandClick`), read
// by TForm::ReadDesign, which fails when the design names a handler missing here or
// leaves one listed here bound to no event.
#define QZ_LOGIN_CONTROLS(X)                  \
  X(forms::TRzEdit, edUserName)               \
  X(forms::TRzLabel, RzLabel1)                \
  X(forms::TRzLabel, RzLabel2)                \
  X(forms::TRzEdit, edPassword)               \
  X(forms::TbsSkinTextLabel, LKlbRegedit)     \
  X(forms::TRzLabel, RzLabelcaption)          \
  X(forms::TbsSkinTextLabel, bslklbPassword)  \
  X(widgets::TPNGButton, PNGButton1)          \
  X(forms::TImage, img1)                      \
  X(forms::TTimer, tmr1)                      \
  X(widgets::TPngButtonEx, btnland)           \
  X(widgets::TPngButtonEx, btn_close)

#define QZ_LOGIN_HANDLERS(X)                                                                       \
  X(FormShow, (forms::TObject * Sender))                                                           \
  X(edUserNameKeyPress, (forms::TObject * Sender, char& Key))                                      \
  X(edPasswordKeyPress, (forms::TObject * Sender, char& Key))                                      \
  X(edUserNameKeyDown, (forms::TObject * Sender, uint16_t & Key, forms::TShiftState Shift))        \
  X(edPasswordKeyDown, (forms::TObject * Sender, uint16_t & Key, forms::TShiftState Shift))        \
  X(btnlandClick, (forms::TObject * Sender))                                                       \
  X(PNGButton1Click, (forms::TObject * Sender))                                                    \
  X(btn_closeClick, (forms::TObject * Sender))                                                     \
  X(LKlbRegeditClick, (forms::TObject * Sender))                                                   \
  X(bslklbPasswordClick, (forms::TObject * Sender))                                                \
  X(LKlbRegeditMouseMove, (forms::TObject * Sender, forms::TShiftState Shift, int X, int Y))       \
  X(bslklbPasswordMouseMove, (forms::TObject * Sender, forms::TShiftState Shift, int X, int Y))    \
  X(tmr1Timer, (forms::TObject * Sender))

class TLoginFrm : public forms::TForm {
 public:
  // `owner` may be null: the login dialog is created without one.
  explicit TLoginFrm(forms::TComponent* owner);
  ~TLoginFrm() override;

  // Controls, owned by the window object.
#define QZ_DECLARE_CONTROL(Class, name) Class* name = nullptr;
  QZ_LOGIN_CONTROLS(QZ_DECLARE_CONTROL)
#undef QZ_DECLARE_CONTROL

  // Event handlers, bound by the design.
#define QZ_DECLARE_HANDLER(name, parameters) void name parameters;
  QZ_LOGIN_HANDLERS(QZ_DECLARE_HANDLER)
#undef QZ_DECLARE_HANDLER

  // Esc while a button or a link has the focus (the boxes see their own keys).
  void FormKeyDown(forms::TObject* Sender, uint16_t& Key, forms::TShiftState Shift);

  // Account companion launcher.
  bool CallUserRegister();
  bool CallUserRetrievePassword();

 protected:
  // A change of resolution while the dialog is up: the pictures drawn again for the new scale.
  void ScaleChanged() override;

 private:
  void RegisterHandlers();
  void BindControls();
  // A message box owned by the dialog, with the prompt caption.
  void Prompt(const char* text);
  // Runs one entry of the companion library; see CallUserRegister.
  bool LaunchCompanion(const char* entryName);
  // Ends the modal run, saying in the trace what ended it (a control, a key, the watch).
  void EndBy(const char* how);

  // The background's and the image buttons' pictures, drawn for the window's scale.
  std::unique_ptr<assets::ScaledArtwork> artwork_;
};
