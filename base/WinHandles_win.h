// The Windows handle kinds the library owns, each on the one owner template, and the scope
// of a DC selection. Windows-only.
#pragma once

#include <windows.h>

#include "base/UniqueHandle.h"

namespace base {

struct WindowTraits {
  using Handle = HWND;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DestroyWindow(h); }
};
struct BitmapTraits {
  using Handle = HBITMAP;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
struct BrushTraits {
  using Handle = HBRUSH;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle h) { DeleteDC(h); }
};
// A library loaded with LoadLibrary; not for ThisModule(), which holds no reference.
struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static void Release(Handle h) { FreeLibrary(h); }
};

using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueBitmap = UniqueHandle<BitmapTraits>;
using UniqueBrush = UniqueHandle<BrushTraits>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;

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
