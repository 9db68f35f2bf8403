// The OS handles the test host owns, on the library's owner template: the kinds the library
// itself holds come from base/, the test-only ones are here. Windows-only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "base/SocketHandle_win.h"
#include "base/UniqueHandle.h"
#include "base/WinHandles_win.h"

namespace qztest {

struct GdiTraits {
  using Handle = HGDIOBJ;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
using UniqueGdiObject = base::UniqueHandle<GdiTraits>;
// A file opened with CreateFile (which fails with INVALID_HANDLE_VALUE, not null).
struct FileTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Release(Handle h) { CloseHandle(h); }
};
using UniqueFile = base::UniqueHandle<FileTraits>;
using base::UniqueKernelHandle;
using base::UniqueMemoryDc;
using base::UniqueModule;
using base::UniqueSocket;
using base::UniqueWindow;

// The screen DC for the span of a scope.
struct ScreenDc : base::WindowDc {
  ScreenDc() : base::WindowDc(nullptr) {}
};

}  // namespace qztest
