// The form's mouse routing to its windowless controls. Windows-only.
#pragma once

#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "form/Forms_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

// Routes the form's mouse input to its windowless controls: hit-tests in reverse paint
// order, tracks the control under the pointer for enter/leave, holds the capture from a
// left press to its release, and decides on clicks.
// Works on the form through its public calls.
class FormMouseRouter {
 public:
  explicit FormMouseRouter(TForm& form) : form_(form) {}

  void Forget(TControl* c) {
    if (hover_ == c) hover_ = nullptr;
    if (capture_ == c) capture_ = nullptr;
    if (click_ == c) click_ = nullptr;
  }
  TControl* Hover() const { return hover_; }
  // The window is going: nothing is under the pointer, held or about to be clicked.
  void Reset() {
    hover_ = capture_ = click_ = nullptr;
    mouse_capture_.Forget();
    tracking_ = false;
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    TShiftState shift = Shift(wp);
    switch (msg) {
      case WM_MOUSEMOVE: Move(p, shift); break;
      case WM_LBUTTONDOWN: Down(mbLeft, p, shift, false); break;
      case WM_RBUTTONDOWN: Down(mbRight, p, shift, false); break;
      case WM_MBUTTONDOWN: Down(mbMiddle, p, shift, false); break;
      case WM_LBUTTONDBLCLK: Down(mbLeft, p, shift, true); break;
      case WM_RBUTTONDBLCLK: Down(mbRight, p, shift, true); break;
      case WM_MBUTTONDBLCLK: Down(mbMiddle, p, shift, true); break;
      case WM_LBUTTONUP: Up(mbLeft, p, shift); break;
      case WM_RBUTTONUP: Up(mbRight, p, shift); break;
      case WM_MBUTTONUP: Up(mbMiddle, p, shift); break;
      case WM_MOUSELEAVE:
        tracking_ = false;
        if (!capture_) SetHover(nullptr);
        break;
      case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != form_.Handle()) {
          capture_ = nullptr;
          mouse_capture_.Forget();
          click_ = nullptr;
        }
        break;
    }
    return 0;
  }

  // The control under a client point: visible windowless ones, topmost first; disabled
  // ones only when `allowDisabled` (enter/leave and the pointer shape).
  TControl* HitTest(POINT p, bool allowDisabled) const {
    RECT client{0, 0, form_.ClientWidth(), form_.ClientHeight()};
    if (!PtInRect(&client, p)) return nullptr;
    const auto& controls = form_.Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      TControl* c = *it;
      if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
      if (!allowDisabled && !c->Enabled()) continue;
      RECT r = c->BoundsRect();
      if (PtInRect(&r, p)) return c;
    }
    return nullptr;
  }

 private:
  static TShiftState Shift(WPARAM wp) {
    TShiftState s = 0;
    if (wp & MK_SHIFT) s |= ssShift;
    if (wp & MK_CONTROL) s |= ssCtrl;
    if (wp & MK_LBUTTON) s |= ssLeft;
    if (wp & MK_RBUTTON) s |= ssRight;
    if (wp & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
  }

  bool Alive(TControl* c) const {
    const auto& controls = form_.Controls();
    return c && std::find(controls.begin(), controls.end(), c) != controls.end();
  }

  void TrackLeave() {
    if (tracking_) return;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = form_.Handle();
    tracking_ = TrackMouseEvent(&tme) != FALSE;
  }

  void SetHover(TControl* now) {
    if (now == hover_) return;
    TControl* old = hover_;
    hover_ = now;
    if (old) old->DispatchMouseLeave();
    if (now && hover_ == now) now->DispatchMouseEnter();
  }

  void Move(POINT p, TShiftState shift) {
    TrackLeave();
    if (capture_) {
      if (capture_->Enabled()) capture_->DispatchMouseMove(shift, p.x - capture_->Left(), p.y - capture_->Top());
      return;
    }
    // Enter comes before the move that brought the pointer.
    SetHover(HitTest(p, true));
    if (TControl* t = HitTest(p, false)) t->DispatchMouseMove(shift, p.x - t->Left(), p.y - t->Top());
  }

  void Down(TMouseButton button, POINT p, TShiftState shift, bool dbl) {
    TControl* t = capture_ ? capture_ : HitTest(p, false);
    if (!t || !t->Enabled()) return;
    TControlStyle style = t->ControlStyle();
    if (button == mbLeft) {
      if (style & csCaptureMouse) {
        capture_ = t;
        mouse_capture_.Take(form_.Handle());
      }
      if (dbl && (style & csDoubleClicks)) {
        click_ = nullptr;
        t->DispatchDblClick();
        if (!Alive(t)) return;
      } else {
        click_ = (style & csClickEvents) ? t : nullptr;
      }
    }
    t->DispatchMouseDown(button, shift, p.x - t->Left(), p.y - t->Top());
  }

  void Up(TMouseButton button, POINT p, TShiftState shift) {
    TControl* t = capture_ ? capture_ : HitTest(p, false);
    POINT local{t ? p.x - t->Left() : 0, t ? p.y - t->Top() : 0};
    bool click = false;
    if (button == mbLeft) {
      RECT r = t ? t->ClientRect() : RECT{};
      click = t && click_ == t && PtInRect(&r, local);
      click_ = nullptr;
      if (capture_) {
        capture_ = nullptr;
        mouse_capture_.Release();
        tracking_ = false;  // re-armed by the next move, whatever the capture did to it
      }
    }
    if (t && t->Enabled()) {
      if (click) t->DispatchClick();
      if (Alive(t)) t->DispatchMouseUp(button, shift, local.x, local.y);
    }
    // The pointer may have moved on while captured.
    if (!capture_) SetHover(HitTest(p, true));
  }

  TForm& form_;
  TControl* hover_ = nullptr;    // under the pointer (enabled or not)
  TControl* capture_ = nullptr;  // holds the mouse from a left press to its release
  TControl* click_ = nullptr;    // took a single left press; its release may click
  bool tracking_ = false;        // TrackMouseEvent armed for WM_MOUSELEAVE
  MouseCapture mouse_capture_;   // the window's capture while capture_ holds the mouse
};

}  // namespace forms
