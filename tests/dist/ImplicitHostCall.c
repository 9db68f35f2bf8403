/* The C half of the implicitly linked host: a C file that includes the header and calls
   ActiveLogin, resolved through the MinGW import library. */
#include "QZUserSysLogin.h"

void WINAPI CallActiveLoginFromC(void) { ActiveLogin(); }
