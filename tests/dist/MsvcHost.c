/* A host built for the MSVC ABI (clang with an msvc target, linked by lld-link against the
   archive's QZUserSysLogin.lib, without the C run time): it includes QZUserSysLogin.h and
   calls ActiveLogin; a thread of its own closes the dialog once it shows. Exit code 0: the
   dialog showed and the call returned; 2: the call returned without a dialog; 3: the
   dialog was still up after two minutes. */
#include "QZUserSysLogin.h"

static const WCHAR kLoginCaption[] = {0x7528, 0x6237, 0x767B, 0x9646, 0}; /* 用户登陆 */
static volatile LONG g_shown;

static DWORD WINAPI CloseTheDialog(LPVOID caller) {
  int tick;
  for (tick = 0; tick < 1200; ++tick) {
    HWND dialog = FindWindowW(NULL, kLoginCaption);
    if (dialog && IsWindowVisible(dialog) &&
        GetWindowThreadProcessId(dialog, NULL) == (DWORD)(ULONG_PTR)caller) {
      g_shown = 1;
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    Sleep(100);
  }
  ExitProcess(3);
}

void __cdecl HostMain(void) {
  CreateThread(NULL, 0, CloseTheDialog, (LPVOID)(ULONG_PTR)GetCurrentThreadId(), 0, NULL);
  ActiveLogin();
  ExitProcess(g_shown ? 0 : 2);
}
