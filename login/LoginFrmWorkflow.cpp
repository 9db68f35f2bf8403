// The login window's event handlers.
#include "LoginFrmMain.h"

void TLoginFrm::FormShow(forms::TObject* /*Sender*/) {}

void TLoginFrm::edUserNameKeyPress(forms::TObject* /*Sender*/, char& /*Key*/) {}

void TLoginFrm::edPasswordKeyPress(forms::TObject* /*Sender*/, char& /*Key*/) {}

void TLoginFrm::edUserNameKeyDown(forms::TObject* /*Sender*/, uint16_t& /*Key*/,
                                  forms::TShiftState /*Shift*/) {}

void TLoginFrm::edPasswordKeyDown(forms::TObject* /*Sender*/, uint16_t& /*Key*/,
                                  forms::TShiftState /*Shift*/) {}

void TLoginFrm::btnlandClick(forms::TObject* /*Sender*/) {}

void TLoginFrm::PNGButton1Click(forms::TObject* /*Sender*/) {}

void TLoginFrm::btn_closeClick(forms::TObject* /*Sender*/) {}

void TLoginFrm::LKlbRegeditClick(forms::TObject* /*Sender*/) {}

void TLoginFrm::bslklbPasswordClick(forms::TObject* /*Sender*/) {}

void TLoginFrm::LKlbRegeditMouseMove(forms::TObject* /*Sender*/, forms::TShiftState /*Shift*/,
                                     int /*X*/, int /*Y*/) {}

void TLoginFrm::bslklbPasswordMouseMove(forms::TObject* /*Sender*/, forms::TShiftState /*Shift*/,
                                        int /*X*/, int /*Y*/) {}

void TLoginFrm::tmr1Timer(forms::TObject* /*Sender*/) {}
