/* The few Windows declarations the MSVC-ABI host (MsvcHost.c) uses, for a compiler without
   the Windows SDK: clang with an msvc target. QZUserSysLogin.h takes WINAPI from here. */
#ifndef QZ_MSVC_HOST_WINDOWS_H
#define QZ_MSVC_HOST_WINDOWS_H

#define WINAPI __stdcall
#define NULL ((void*)0)
#define WM_CLOSE 0x0010

typedef unsigned long DWORD;
typedef int BOOL;
typedef long LONG;
typedef unsigned short WCHAR;
typedef void* HANDLE;
typedef void* LPVOID;
typedef struct HWND__* HWND;
#ifdef _WIN64
typedef unsigned long long ULONG_PTR;
typedef long long LONG_PTR;
#else
typedef unsigned long ULONG_PTR;
typedef long LONG_PTR;
#endif
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);

__declspec(dllimport) HANDLE WINAPI CreateThread(void*, ULONG_PTR, LPTHREAD_START_ROUTINE, LPVOID, DWORD, DWORD*);
__declspec(dllimport) DWORD WINAPI GetCurrentThreadId(void);
__declspec(dllimport) void WINAPI Sleep(DWORD);
__declspec(dllimport) __declspec(noreturn) void WINAPI ExitProcess(unsigned);
__declspec(dllimport) HWND WINAPI FindWindowW(const WCHAR*, const WCHAR*);
__declspec(dllimport) BOOL WINAPI IsWindowVisible(HWND);
__declspec(dllimport) DWORD WINAPI GetWindowThreadProcessId(HWND, DWORD*);
__declspec(dllimport) BOOL WINAPI PostMessageW(HWND, unsigned, ULONG_PTR, LONG_PTR);

#endif
