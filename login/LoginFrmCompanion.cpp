// The account companion launcher of the login window.
#include "LoginFrmMain.h"

bool TLoginFrm::CallUserRegister() { return false; }

bool TLoginFrm::CallUserRetrievePassword() { return false; }
