// Small move-only owners of the Windows handles the toolkit holds, and the scopes that
// pair an acquire with its release. Windows-only.
#pragma once

#include <windows.h>

#include <utility>

namespace forms {

// Owns one handle; `Traits` knows the invalid value and the release call.
template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  // The moved-from object is left holding the empty value, so its destructor closes nothing.
  UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    // reset closes the handle held until now, then takes over o's.
    if (this != &o) reset(o.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return h_; }
  // Empty means the default value of the handle type, which is null for all these handle types.
  explicit operator bool() const { return h_ != Handle{}; }
  // After this the caller owns the handle and must close it.
  Handle release() { return std::exchange(h_, Handle{}); }
  void reset(Handle h = Handle{}) {
    // The new handle is stored before the old one is closed.
    Handle old = std::exchange(h_, h);
    if (old != Handle{}) Traits::Close(old);
  }

 private:
  Handle h_{};
};

struct WindowTraits {
  using Handle = HWND;
  static void Close(HWND h) { DestroyWindow(h); }
};
struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct FontTraits {
  using Handle = HFONT;
  static void Close(HFONT h) { DeleteObject(h); }
};
struct BitmapTraits {
  using Handle = HBITMAP;
  static void Close(HBITMAP h) { DeleteObject(h); }
};
struct BrushTraits {
  using Handle = HBRUSH;
  static void Close(HBRUSH h) { DeleteObject(h); }
};
// A memory DC is deleted with DeleteDC, unlike a window's DC, which WindowDc returns with
// ReleaseDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static void Close(HDC h) { DeleteDC(h); }
};
struct RegionTraits {
  using Handle = HRGN;
  static void Close(HRGN h) { DeleteObject(h); }
};

using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueFont = UniqueHandle<FontTraits>;
using UniqueBitmap = UniqueHandle<BitmapTraits>;
using UniqueBrush = UniqueHandle<BrushTraits>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueRegion = UniqueHandle<RegionTraits>;

// A window's DC, released with its window.
class WindowDc {
 public:
  // If GetDC fails, dc_ is null and the destructor releases nothing.
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint .. EndPaint.
class PaintScope {
 public:
  // BeginPaint fills ps_, and EndPaint must be given the same PAINTSTRUCT, so it is kept as a
  // member for the destructor.
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  // rcPaint is the part of the client area that needs repainting.
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back.
class SelectScope {
 public:
  // A null object selects nothing and leaves old_ null, so the destructor restores nothing.
  SelectScope(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
  ~SelectScope() {
    // Putting the previous object back unselects obj, so obj can be deleted afterwards; a scope
    // declared after obj's owner is destroyed first.
    if (old_) SelectObject(dc_, old_);
  }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// SaveDC .. RestoreDC.
class SavedDc {
 public:
  explicit SavedDc(HDC dc) : dc_(dc), id_(SaveDC(dc)) {}
  ~SavedDc() {
    // SaveDC returns 0 on failure, and then nothing is restored.
    if (id_) RestoreDC(dc_, id_);
  }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  HDC dc_;
  int id_;
};

}  // namespace forms
