// A warning balloon pointing at a control: the system's tooltip control, balloon style,
// tracked at a place we give it. Screen readers announce it as the tooltip it is.
// Windows-only.
#pragma once

#include <windows.h>

#include "controls/ExtCtrls_win.h"
#include "window/TextCodes_win.h"
#include "window/WindowProcedure_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

class BalloonTip {
 public:
  BalloonTip();
  ~BalloonTip() { Destroy(); }
  BalloonTip(const BalloonTip&) = delete;
  BalloonTip& operator=(const BalloonTip&) = delete;

  // Shows the balloon with a warning icon, `title` and `text` (UTF-16), its stem on
  // `anchor`'s bottom edge, one anchor height in from its left. The tooltip window is made
  // on first use, owned by `anchor`'s top-level window and topmost, and kept until Destroy.
  // Keys stay with the focused window; a click on the balloon hides it (Dismissed() is then
  // true until the next Show).
  void Show(HWND anchor, const WideText& title, const WideText& text);
  void Hide();
  // Destroys the tooltip window. Also happens by itself when its owner goes first.
  void Destroy() noexcept;
  bool Showing() const { return showing_; }
  bool Dismissed() const { return dismissed_; }
  HWND Handle() const { return window_.get(); }

  // The balloon at the dialog's scale: its text in `font`, its width and margins the
  // design's times num/den. Kept for the next Show; applied at once while it exists.
  void SetFontAndScale(HFONT font, int num, int den);

  // Internal: the tooltip window's messages, in front of its own (see WindowProcedure_win.h).
  LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp);

 private:
  void ApplyScale();
  void Place();
  void KeepAboveOwner();

  UniqueWindow window_;
  WindowSubclass subclass_;
  // An owned pop-up belongs above its owner, but not every system keeps it there: Wine
  // raises the topmost dialog over it again once keys reach the dialog. While the balloon
  // shows, this timer checks its place.
  TTimer above_owner_;
  HWND anchor_ = nullptr;
  bool showing_ = false;
  bool dismissed_ = false;
  HFONT font_ = nullptr;
  int scale_num_ = 1, scale_den_ = 1;
};

}  // namespace forms
