/* QZUserSysLogin.dll: the login dialog for a host program. C and C++, 32 and 64 bits.
 *
 * ActiveLogin shows the login dialog modally on the calling thread: the user types a user
 * name and a password, which are posted to the local login service; two links hand
 * registration and password recovery to the companion usermgr.dll. The call returns once
 * the dialog has closed and its window is destroyed, and reports nothing to the host.
 *
 * Link x86/ or x64/ QZUserSysLogin.lib (MSVC) or libQZUserSysLogin.dll.a (MinGW), and put
 * QZUserSysLogin.dll of the same bitness beside the program. README-host.md tells when to
 * call it, threads and re-entry. */
#ifndef QZUSERSYSLOGIN_H
#define QZUSERSYSLOGIN_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

void WINAPI ActiveLogin(void);

#ifdef __cplusplus
}
#endif

#endif /* QZUSERSYSLOGIN_H */
