// The Windows handles the toolkit owns, and the scopes that pair an acquire with its
// release. Windows-only.
#pragma once

#include <windows.h>

#include "base/WinHandles_win.h"

namespace forms {

// The owners are the library's one template (base/UniqueHandle.h); the names here keep the
// toolkit's code short.
using base::UniqueHandle;
using base::UniqueBitmap;
using base::UniqueBrush;
using base::UniqueMemoryDc;
using base::UniqueWindow;
using base::WindowDc;
using base::SelectScope;

// BeginPaint .. EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// SaveDC .. RestoreDC.
class SavedDc {
 public:
  explicit SavedDc(HDC dc) : dc_(dc), id_(SaveDC(dc)) {}
  ~SavedDc() {
    if (id_) RestoreDC(dc_, id_);
  }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  HDC dc_;
  int id_;
};

// SetCapture .. ReleaseCapture, held across messages: from Take to Release, or to the
// holder's end. A capture the system gave to another window meanwhile is Forgotten, never
// released again.
class MouseCapture {
 public:
  MouseCapture() = default;
  ~MouseCapture() { Release(); }
  MouseCapture(const MouseCapture&) = delete;
  MouseCapture& operator=(const MouseCapture&) = delete;

  void Take(HWND hwnd) {
    SetCapture(hwnd);
    hwnd_ = hwnd;
  }
  void Release() {
    if (hwnd_ && GetCapture() == hwnd_) ReleaseCapture();
    hwnd_ = nullptr;
  }
  void Forget() { hwnd_ = nullptr; }

  // Ends whatever capture the thread holds, whoever took it: its holder is told to cancel
  // its mode first (a modal run starting).
  static void EndAny() {
    if (HWND holder = GetCapture()) SendMessageW(holder, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace forms
