/* The public header as a C host includes it, compiled as C99 with -Wall -Werror (and as
   C++ through HeaderUse.cpp), without the project's own definitions. On 32 bits the
   prototype must be stdcall: HostEntry returns it as a stdcall pointer, which a cdecl
   prototype would make an error. CheckHeaderObject.cmake then reads which symbol the
   object calls. */
#include "QZUserSysLogin.h"

#ifdef __cplusplus
extern "C" {
#endif
void (__stdcall *HostEntry(void))(void);
void HostCall(void);
#ifdef __cplusplus
}
#endif

void (__stdcall *HostEntry(void))(void) { return ActiveLogin; }
void HostCall(void) { ActiveLogin(); }
