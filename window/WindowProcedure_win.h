// The one shape of the toolkit's window procedures: how a window finds the object that
// handles it, and where a failure inside that object goes. Windows-only.
#pragma once

#include <windows.h>

#include <exception>

#include "base/CallPhases.h"

namespace forms {

// The objects the procedures serve, known by pointer only.
class TComponent;
class BalloonTip;

// A window of the toolkit keeps its object in its user data: set at WM_NCCREATE from the
// creation parameter (or when the object subclasses a system control), cleared at
// WM_NCDESTROY, after which no message of the window reaches the object.
inline void BindWindowObject(HWND hwnd, void* object) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}
template <class Object>
Object* WindowObject(HWND hwnd) {
  return reinterpret_cast<Object*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A failure caught at a system callback of `where`'s window. It goes to the form `where`
// belongs to (through its parents, else its owners), whose modal run ends and rethrows it.
// A failure no form claims ends the calling thread's innermost modal run instead, or, when
// none runs, the next one at its start. One failure per run is reported, the first: a later one while the
// run is already ending is its consequence and is dropped on purpose.
void ReportCallbackFailure(TComponent* where, std::exception_ptr failure) noexcept;
// Whose failure a window object's is: a component's own; the balloon's goes to whichever
// run is in progress.
inline TComponent* CallbackOwner(TComponent* component) { return component; }
inline TComponent* CallbackOwner(BalloonTip*) { return nullptr; }

// The window procedure of the windows whose object is an `Object`, which provides
//   LRESULT WindowMessage(HWND, UINT, WPARAM, LPARAM)  each message before the last, and
//                                                     its default handling;
//   LRESULT WindowDestroyed(HWND, WPARAM, LPARAM)       WM_NCDESTROY, once the window has
//                                                     let go of the object: the object
//                                                     forgets the window, then the default.
// Nothing is thrown out of it: a failure goes to ReportCallbackFailure, and the message
// answers 0 (FALSE for WM_NCCREATE, which ends the window's creation).
template <class Object>
LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // CREATESTRUCTA and CREATESTRUCTW hold the creation parameter at the same place.
    if (void* created = reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams) BindWindowObject(hwnd, created);
  }
  auto* object = WindowObject<Object>(hwnd);
  if (!object) return DefWindowProcW(hwnd, msg, wp, lp);
  try {
    if (msg == WM_NCDESTROY) {
      BindWindowObject(hwnd, nullptr);
      return object->WindowDestroyed(hwnd, wp, lp);
    }
    if (msg == WM_PAINT) {
      const callphase::Scope phase(callphase::Phase::Painting);
      return object->WindowMessage(hwnd, msg, wp, lp);
    }
    return object->WindowMessage(hwnd, msg, wp, lp);
  } catch (...) {
    ReportCallbackFailure(CallbackOwner(object), std::current_exception());
    return msg == WM_NCCREATE ? FALSE : 0;
  }
}

// The one way the toolkit subclasses a system control's window (the edit box, the balloon's
// tooltip): the object is bound as for the toolkit's own windows and the one window
// procedure (WindowProcedure<Object>) goes in front of the control's, which handles what the
// object passes on (CallBase). Wide procedures: an ANSI subclass would receive a double-byte
// character as two separately converted bytes.
class WindowSubclass {
 public:
  template <class Object>
  void Attach(HWND hwnd, Object* object) {
    BindWindowObject(hwnd, object);
    base_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure<Object>)));
  }
  // The control's own procedure back in place, the object unbound.
  void Detach(HWND hwnd) noexcept {
    if (base_) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_));
    BindWindowObject(hwnd, nullptr);
    base_ = nullptr;
  }
  WNDPROC Base() const { return base_; }
  // `msg` handled by the control's own procedure `base` (taken before a Detach).
  static LRESULT CallBase(WNDPROC base, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return base ? CallWindowProcW(base, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  }
  LRESULT CallBase(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) const { return CallBase(base_, hwnd, msg, wp, lp); }

 private:
  WNDPROC base_ = nullptr;
};

}  // namespace forms
