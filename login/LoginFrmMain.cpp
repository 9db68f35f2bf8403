// Building the login window from its stored design.
#include "LoginFrmMain.h"

#include "DesignResource_win.h"
#include "LoginRules.h"
#include "ScaledArtwork_win.h"
#include "widgets/pngextra.h"

TLoginFrm::TLoginFrm(forms::TComponent* owner) : forms::TForm(owner) {
  // The design names these classes; registering twice is harmless.
  forms::RegisterStandardClasses();
  widgets::RegisterPngButtonClasses();
  RegisterHandlers();
  ReadDesign(login::LoadPackedDesign("TLOGINFRM"));
  BindControls();
  // The scale is the one reading the design took from the screen, once per window.
  login::UseScaledArtwork(*this);
}

TLoginFrm::~TLoginFrm() = default;

void TLoginFrm::RegisterHandlers() {
  using forms::TObject;
  using forms::TShiftState;
  RegisterHandler("FormShow", forms::TNotifyEvent([this](TObject* s) { FormShow(s); }));
  RegisterHandler("edUserNameKeyPress",
                  forms::TKeyPressEvent([this](TObject* s, char& k) { edUserNameKeyPress(s, k); }));
  RegisterHandler("edPasswordKeyPress",
                  forms::TKeyPressEvent([this](TObject* s, char& k) { edPasswordKeyPress(s, k); }));
  RegisterHandler("edUserNameKeyDown",
                  forms::TKeyEvent([this](TObject* s, uint16_t& k, TShiftState sh) {
                    edUserNameKeyDown(s, k, sh);
                  }));
  RegisterHandler("edPasswordKeyDown",
                  forms::TKeyEvent([this](TObject* s, uint16_t& k, TShiftState sh) {
                    edPasswordKeyDown(s, k, sh);
                  }));
  RegisterHandler("btnlandClick", forms::TNotifyEvent([this](TObject* s) { btnlandClick(s); }));
  RegisterHandler("PNGButton1Click", forms::TNotifyEvent([this](TObject* s) { PNGButton1Click(s); }));
  RegisterHandler("btn_closeClick", forms::TNotifyEvent([this](TObject* s) { btn_closeClick(s); }));
  RegisterHandler("LKlbRegeditClick", forms::TNotifyEvent([this](TObject* s) { LKlbRegeditClick(s); }));
  RegisterHandler("bslklbPasswordClick",
                  forms::TNotifyEvent([this](TObject* s) { bslklbPasswordClick(s); }));
  RegisterHandler("LKlbRegeditMouseMove",
                  forms::TMouseMoveEvent([this](TObject* s, TShiftState sh, int x, int y) {
                    LKlbRegeditMouseMove(s, sh, x, y);
                  }));
  RegisterHandler("bslklbPasswordMouseMove",
                  forms::TMouseMoveEvent([this](TObject* s, TShiftState sh, int x, int y) {
                    bslklbPasswordMouseMove(s, sh, x, y);
                  }));
  RegisterHandler("tmr1Timer", forms::TNotifyEvent([this](TObject* s) { tmr1Timer(s); }));
}

void TLoginFrm::BindControls() {
  // A design lacking any of these (or naming it with another class) is broken: FindChild
  // throws and the window object is never handed out half-bound.
  edUserName = FindChild<forms::TRzEdit>("edUserName");
  RzLabel1 = FindChild<forms::TRzLabel>("RzLabel1");
  RzLabel2 = FindChild<forms::TRzLabel>("RzLabel2");
  edPassword = FindChild<forms::TRzEdit>("edPassword");
  LKlbRegedit = FindChild<forms::TbsSkinTextLabel>("LKlbRegedit");
  RzLabelcaption = FindChild<forms::TRzLabel>("RzLabelcaption");
  bslklbPassword = FindChild<forms::TbsSkinTextLabel>("bslklbPassword");
  PNGButton1 = FindChild<widgets::TPNGButton>("PNGButton1");
  img1 = FindChild<forms::TImage>("img1");
  tmr1 = FindChild<forms::TTimer>("tmr1");
  btnland = FindChild<widgets::TPngButtonEx>("btnland");
  btn_close = FindChild<widgets::TPngButtonEx>("btn_close");
  PNGButton1->SetAccessibleName(loginrules::kCloseButtonName);
}
