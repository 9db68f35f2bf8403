// The Windows handle kinds the library owns, each on the one owner template, and the scope
// of a DC selection. Windows-only.
#pragma once

#include <windows.h>

#include "base/UniqueHandle.h"

namespace base {

struct WindowTraits {
  using Handle = HWND;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DestroyWindow(h); }
};
struct BitmapTraits {
  using Handle = HBITMAP;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
struct FontTraits {
  using Handle = HFONT;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
struct BrushTraits {
  using Handle = HBRUSH;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
struct PenTraits {
  using Handle = HPEN;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteDC(h); }
};
// A library loaded with LoadLibrary; not for ThisModule(), which holds no reference.
struct ModuleTraits {
  using Handle = HMODULE;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { FreeLibrary(h); }
};

// A hook of the calling thread's (SetWindowsHookEx).
struct HookTraits {
  using Handle = HHOOK;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { UnhookWindowsHookEx(h); }
};

// An event, thread or other kernel object: closed with CloseHandle.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static constexpr Handle Invalid() { return nullptr; }
  static void Release(Handle h) { CloseHandle(h); }
};

using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueBitmap = UniqueHandle<BitmapTraits>;
using UniqueFont = UniqueHandle<FontTraits>;
using UniqueBrush = UniqueHandle<BrushTraits>;
using UniquePen = UniqueHandle<PenTraits>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueHook = UniqueHandle<HookTraits>;
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;

// A handle a window lends (its DC, its input context), given back to that window when the
// scope ends. `Traits` names the handle type and the two calls:
//   struct Traits { using Handle = ...; static Handle Get(HWND); static void Give(HWND, Handle); };
template <class Traits>
class WindowLoan {
 public:
  using Handle = typename Traits::Handle;
  explicit WindowLoan(HWND hwnd) : hwnd_(hwnd), h_(Traits::Get(hwnd)) {}
  ~WindowLoan() {
    if (h_) Traits::Give(hwnd_, h_);
  }
  WindowLoan(const WindowLoan&) = delete;
  WindowLoan& operator=(const WindowLoan&) = delete;
  Handle get() const { return h_; }

 private:
  HWND hwnd_;
  Handle h_;
};

struct WindowDcTraits {
  using Handle = HDC;
  static Handle Get(HWND hwnd) { return GetDC(hwnd); }
  static void Give(HWND hwnd, Handle dc) { ReleaseDC(hwnd, dc); }
};
// A window's DC (the screen's for a null window).
using WindowDc = WindowLoan<WindowDcTraits>;

// Selects an object into a DC and puts the previous one back when the scope ends. A null
// object selects nothing; ok() says whether the selection took.
class SelectScope {
 public:
  SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectScope() {
    if (ok()) SelectObject(dc_, old_);
  }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;
  bool ok() const { return old_ && old_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace base
