/* The public header as a C host includes it (compiled with -std=c99 -Wall -Werror, and as
   C++): the prototype is there, and on 32 bits its calling convention is stdcall, so the
   host's call matches the DLL's. */
#include "QZUserSysLogin.h"

#ifdef __cplusplus
extern "C" {
#endif
void (__stdcall *HostEntry(void))(void);
#ifdef __cplusplus
}
#endif

void (__stdcall *HostEntry(void))(void) { return ActiveLogin; }
