// The login window: a borderless, always-on-top panel built entirely from its stored
// design (resource TLOGINFRM). The members below are bound by name once the design has
// been read; the handlers are bound to the controls' events by the design as well.
#pragma once

#include <cstdint>

#include "forms/Forms.h"

namespace widgets {
class TPNGButton;
class TPngButtonEx;
}  // namespace widgets

class TLoginFrm : public forms::TForm {
 public:
  // `owner` may be null: the login dialog is created without one.
  explicit TLoginFrm(forms::TComponent* owner);
  ~TLoginFrm() override;

  // Controls, in order of declaration; owned by the window object.
  forms::TRzEdit* edUserName = nullptr;
  forms::TRzLabel* RzLabel1 = nullptr;
  forms::TRzLabel* RzLabel2 = nullptr;
  forms::TRzEdit* edPassword = nullptr;
  forms::TbsSkinTextLabel* LKlbRegedit = nullptr;
  forms::TRzLabel* RzLabelcaption = nullptr;
  forms::TbsSkinTextLabel* bslklbPassword = nullptr;
  widgets::TPNGButton* PNGButton1 = nullptr;
  forms::TImage* img1 = nullptr;
  forms::TTimer* tmr1 = nullptr;
  widgets::TPngButtonEx* btnland = nullptr;
  widgets::TPngButtonEx* btn_close = nullptr;

  // Event handlers, bound by the design.
  void FormShow(forms::TObject* Sender);
  void edUserNameKeyPress(forms::TObject* Sender, char& Key);
  void edPasswordKeyPress(forms::TObject* Sender, char& Key);
  void edUserNameKeyDown(forms::TObject* Sender, uint16_t& Key, forms::TShiftState Shift);
  void edPasswordKeyDown(forms::TObject* Sender, uint16_t& Key, forms::TShiftState Shift);
  void btnlandClick(forms::TObject* Sender);
  void PNGButton1Click(forms::TObject* Sender);
  void btn_closeClick(forms::TObject* Sender);
  void LKlbRegeditClick(forms::TObject* Sender);
  void bslklbPasswordClick(forms::TObject* Sender);
  void LKlbRegeditMouseMove(forms::TObject* Sender, forms::TShiftState Shift, int X, int Y);
  void bslklbPasswordMouseMove(forms::TObject* Sender, forms::TShiftState Shift, int X, int Y);
  void tmr1Timer(forms::TObject* Sender);

  // Account companion launcher.
  bool CallUserRegister();
  bool CallUserRetrievePassword();

 private:
  void RegisterHandlers();
  void BindControls();
  // A message box owned by the dialog, with the prompt caption.
  void Prompt(const char* text);
  // Runs one entry of the companion library; see CallUserRegister.
  bool LaunchCompanion(const char* entryName);
};
