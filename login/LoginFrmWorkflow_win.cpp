// The login window's event handlers: input filters, Esc and Enter, the checked submission
// to the local login service, the link highlight, the companion links and the foreground
// watch. Everything runs on the host's thread inside the dialog's modal loop.
#include <windows.h>

#include <string>

#include "form/FormScale_win.h"
#include "login/FieldTrace_win.h"
#include "login/LoginFrmMain.h"
#include "login/LoginRules.h"
#include "net/PostForm.h"
#include "net/NameValueList.h"
#include "base/SecureWipe.h"
#include "window/DpiContext_win.h"
#include "window/TextCodes_win.h"
#include "widgets/pngextra.h"

using base::ScopedWipe;
using loginrules::kModalResultDone;
using net::NameValueList;
using net::PostForm;

namespace {

void ShowPlain(forms::TbsSkinTextLabel* link) {
  link->Font().SetStyle(0);
  link->Font().SetColor(forms::clGray);
}

void ShowHighlighted(forms::TbsSkinTextLabel* link) {
  link->Font().SetStyle(forms::fsUnderline);
  link->Font().SetColor(forms::clBlue);
}

// The dialog's own message boxes (owned by the login window, directly or further up the
// owner chain) stand for the dialog: a failed check leaves it open for another attempt.
bool OwnedBy(HWND window, HWND owner) {
  for (HWND up = GetWindow(window, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
    if (up == owner) return true;
  return false;
}

// A window's title as the user reads it (UTF-16), at most `maxUnits` units of it.
forms::WideText TitleOf(HWND window, int maxUnits) {
  forms::WideText title(static_cast<size_t>(maxUnits) + 1, L'\0');
  const int n = GetWindowTextW(window, title.data(), maxUnits + 1);
  title.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return title;
}

}  // namespace

void TLoginFrm::Prompt(const char* text) {
  // GBK texts, shown as the characters they are whatever the system's code page; at the
  // screen's own resolution, like the dialog, whoever calls.
  forms::DialogDpiScope dialog;
  MessageBoxW(Handle(), forms::WideFromGbk(text).data(), forms::WideFromGbk(loginrules::kPromptCaption).data(),
              loginrules::kMessageBoxStyle);
}

void TLoginFrm::EndBy(const char* how) {
  fieldtrace::DialogEnded(how);
  SetModalResult(kModalResultDone);
}

void TLoginFrm::FormShow(forms::TObject* /*Sender*/) {
  fieldtrace::DialogShown(Width(), Height(), Scaler().PixelsPerInch());
  tmr1->SetEnabled(true);
}

void TLoginFrm::edUserNameKeyPress(forms::TObject* /*Sender*/, char& Key) {
  if (!loginrules::UserNameKeeps(static_cast<unsigned char>(Key))) Key = 0;
}

void TLoginFrm::edPasswordKeyPress(forms::TObject* /*Sender*/, char& Key) {
  if (loginrules::PasswordSwallows(static_cast<unsigned char>(Key))) Key = 0;
}

void TLoginFrm::edUserNameKeyDown(forms::TObject* /*Sender*/, uint16_t& Key, forms::TShiftState /*Shift*/) {
  if (Key == loginrules::kKeyEsc) {
    EndBy("the Esc key in the user-name box");
    return;
  }
  // Enter moves on to the password, the usual next step of a login form.
  if (Key == loginrules::kKeyEnter) edPassword->SetFocus();
}

void TLoginFrm::edPasswordKeyDown(forms::TObject* Sender, uint16_t& Key, forms::TShiftState /*Shift*/) {
  if (Key == loginrules::kKeyEsc) {
    EndBy("the Esc key in the password box");
    return;
  }
  if (Key == loginrules::kKeyEnter && btnland->Enabled()) btnlandClick(Sender);
}

void TLoginFrm::FormKeyDown(forms::TObject* /*Sender*/, uint16_t& Key, forms::TShiftState /*Shift*/) {
  if (Key == loginrules::kKeyEsc) {
    Key = 0;
    EndBy("the Esc key");
  }
}

void TLoginFrm::btnlandClick(forms::TObject* Sender) {
  {
    // Read once: nothing between the check and the post lets the user type.
    std::string userName = edUserName->Text();
    std::string password = edPassword->Text();
    ScopedWipe wipe(password);  // on every way out of this handler
    switch (loginrules::CheckLogin(userName, password)) {
      case loginrules::LoginCheck::kUserNameTooShort:
        Prompt(loginrules::kBadUserNameText);
        return;
      case loginrules::LoginCheck::kPasswordTooShort:
        Prompt(loginrules::kShortPasswordText);
        return;
      case loginrules::LoginCheck::kOk:
        break;
    }

    // The faded look shows at once: the post below blocks the thread and nothing repaints.
    btnland->SetEnabled(false);
    NameValueList list;  // wipes its lines when it goes
    list.Add("userid", userName);
    list.Add("password", password);
    const std::string url = loginrules::LoginUrl();
    std::string response;
    net::PostOutcome outcome;
    // Neither the status nor the answer changes what happens next; the trace tells support.
    (void)PostForm(url, &list, response, &outcome);
    fieldtrace::PostEnded(outcome);
  }
  btnland->SetEnabled(true);
  EndBy(Sender == edPassword ? "the Enter key in the password box (login)" : "the login button");
}

void TLoginFrm::PNGButton1Click(forms::TObject* /*Sender*/) { EndBy("the close cross"); }

void TLoginFrm::btn_closeClick(forms::TObject* /*Sender*/) { EndBy("the exit button"); }

void TLoginFrm::LKlbRegeditClick(forms::TObject* /*Sender*/) {
  CallUserRegister();
  EndBy("the registration link");
}

void TLoginFrm::bslklbPasswordClick(forms::TObject* /*Sender*/) {
  CallUserRetrievePassword();
  EndBy("the password-recovery link");
}

void TLoginFrm::LKlbRegeditMouseMove(forms::TObject* /*Sender*/, forms::TShiftState /*Shift*/,
                                     int /*X*/, int /*Y*/) {
  ShowPlain(bslklbPassword);
  ShowHighlighted(LKlbRegedit);
}

void TLoginFrm::bslklbPasswordMouseMove(forms::TObject* /*Sender*/, forms::TShiftState /*Shift*/,
                                        int /*X*/, int /*Y*/) {
  ShowPlain(LKlbRegedit);
  ShowHighlighted(bslklbPassword);
}

void TLoginFrm::tmr1Timer(forms::TObject* /*Sender*/) {
  HWND front = GetForegroundWindow();
  // Some window systems report the desktop window itself while the activation moves from
  // one window to another: that is "no foreground window" too. (A click on the desktop
  // brings the shell's own window to the front, which still ends the dialog.)
  if (!front || !IsWindow(front) || front == GetDesktopWindow()) return;
  HWND self = Handle();
  if (front == self || OwnedBy(front, self)) return;
  // Titles compared as the user reads them (UTF-16): read through the system code page, a
  // caption of characters that code page lacks would become question marks, and any other
  // window titled with as many such characters would pass for the dialog.
  const forms::WideText frontTitle = TitleOf(front, loginrules::kForegroundTitleUnits);
  const forms::WideText ownCaption = TitleOf(self, GetWindowTextLengthW(self));
  if (frontTitle == ownCaption) return;
  tmr1->SetEnabled(false);
  EndBy("the foreground watch (another window came to the front)");
}
