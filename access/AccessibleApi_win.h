// The system's accessibility and COM entries the toolkit uses, loaded when a screen reader
// first asks, so a host that never meets one never loads oleacc, ole32 or oleaut32.
// Windows-only.
#pragma once

#include <ole2.h>
#include <oleacc.h>

namespace forms {

struct AccessibleApi {
  LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN);
  HRESULT(WINAPI* CreateStdAccessibleObject)(HWND, LONG, REFIID, void**);
  HRESULT(WINAPI* CoInitializeEx)(void*, DWORD);
  void(WINAPI* CoUninitialize)();
  HRESULT(WINAPI* CoDisconnectObject)(IUnknown*, DWORD);
  BSTR(WINAPI* SysAllocString)(const OLECHAR*);
  // Null on systems before Windows 8.
  HRESULT(WINAPI* CoIncrementMTAUsage)(HANDLE*);
  HRESULT(WINAPI* CoDecrementMTAUsage)(HANDLE);
};

// Loads the entries on the window's thread, once; false when a library or an entry is
// missing. The libraries stay loaded for the process's life: objects handed out may be
// called and released long after the window went.
bool LoadAccessibleApi();
// The entries; valid once LoadAccessibleApi returned true (every object handed out was
// made after that).
const AccessibleApi& Api();

}  // namespace forms
