// The warning balloon over the system's tooltip control.
#include "controls/BalloonTip_win.h"

#include <commctrl.h>

#include "base/Failure.h"
#include "window/DpiContext_win.h"
#include "window/WindowProcedure_win.h"
#include "window/WindowClass_win.h"

namespace forms {

namespace {

constexpr UINT_PTR kToolId = 1;
// The balloon's widest line and its margins at the design's resolution; the scale of the
// dialog multiplies them.
constexpr int kMaxTextWidth = 240;
constexpr int kMargin = 2;
// How often the balloon's place above its owner is checked while it shows.
constexpr UINT kAboveOwnerMs = 100;

// The one tracked tool of the balloon. Its size is the one every version of the control
// understands: without the visual styles' manifest, Windows gives this library the older one.
TTTOOLINFOW TrackedTool(HWND anchor) {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = anchor;
  tool.uId = kToolId;
  return tool;
}

}  // namespace

BalloonTip::BalloonTip() : above_owner_(nullptr) {
  above_owner_.SetInterval(kAboveOwnerMs);
  above_owner_.OnTimer = [this](TObject*) {
    if (showing_) KeepAboveOwner();
  };
}

void BalloonTip::Show(HWND anchor, const WideText& title, const WideText& text) {
  dismissed_ = false;
  if (window_ && anchor != anchor_) Destroy();
  TTTOOLINFOW tool = TrackedTool(anchor);
  tool.lpszText = const_cast<wchar_t*>(text.data());
  if (!window_) {
    // The tooltip class is the system's (comctl32 registers it, for its own module); this
    // library registers no class for the balloon.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    // Topmost, as the dialog it points into; owned by it, so it never hides behind it and
    // goes with it whoever destroys it; at the dialog's resolution.
    const HWND owner = GetAncestor(anchor, GA_ROOT);
    const DialogDpiScope dialogContext;  // a top-level window takes its thread's awareness
    HWND h = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ThisModule(), nullptr);
    // A warning that cannot be shown leaves the dialog as it was.
    if (!h) return;
    window_.reset(h);
    subclass_.Attach(h, this);
    if (!SendMessageW(h, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
      Destroy();
      return;
    }
    ApplyScale();
  } else {
    SendMessageW(window_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  anchor_ = anchor;
  SendMessageW(window_.get(), TTM_SETTITLEW, TTI_WARNING, reinterpret_cast<LPARAM>(title.data()));
  Place();
  SendMessageW(window_.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  showing_ = true;
  KeepAboveOwner();
  try {
    above_owner_.SetEnabled(true);
  } catch (const base::Failure&) {
    // No timer window: the balloon shows all the same, kept above only as it was placed.
  }
}

void BalloonTip::Hide() {
  if (!window_ || !showing_) return;
  TTTOOLINFOW tool = TrackedTool(anchor_);
  SendMessageW(window_.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  above_owner_.SetEnabled(false);
  showing_ = false;
}

void BalloonTip::Destroy() noexcept {
  // Let go first: the window's last message finds nothing left to forget.
  HWND h = window_.release();
  anchor_ = nullptr;
  showing_ = false;
  above_owner_.SetEnabled(false);
  if (h) DestroyWindow(h);
}

void BalloonTip::SetFontAndScale(HFONT font, int num, int den) {
  font_ = font;
  scale_num_ = num > 0 ? num : 1;
  scale_den_ = den > 0 ? den : 1;
  if (!window_) return;
  ApplyScale();
  if (showing_) Place();
}

void BalloonTip::ApplyScale() {
  HWND h = window_.get();
  if (font_) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(h, TTM_SETMAXTIPWIDTH, 0, MulDiv(kMaxTextWidth, scale_num_, scale_den_));
  const int margin = MulDiv(kMargin, scale_num_, scale_den_);
  RECT margins{margin, margin, margin, margin};
  SendMessageW(h, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margins));
  SendMessageW(h, TTM_UPDATE, 0, 0);
}

void BalloonTip::KeepAboveOwner() {
  HWND h = window_.get();
  HWND owner = GetWindow(h, GW_OWNER);
  for (HWND above = GetWindow(h, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
    if (above == owner) {
      SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    }
}

void BalloonTip::Place() {
  // The stem points at the anchor's bottom edge, one anchor height in from its left: clear
  // of the border's corner, over where the typed text begins, at any scale.
  RECT r{};
  GetWindowRect(anchor_, &r);
  const int x = r.left + (r.bottom - r.top);
  SendMessageW(window_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(x, r.bottom - 1));
}

LRESULT BalloonTip::WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // The focused box keeps the keyboard.
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Hide();
      dismissed_ = true;
      return 0;
    default:
      break;
  }
  return subclass_.CallBase(hwnd, msg, wp, lp);
}

LRESULT BalloonTip::WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp) {
  const WNDPROC base = subclass_.Base();
  subclass_.Detach(hwnd);
  // Destroyed with its owner: forgotten, not destroyed again.
  if (window_.get() == hwnd) {
    (void)window_.release();
    anchor_ = nullptr;
    showing_ = false;
    above_owner_.SetEnabled(false);
  }
  return WindowSubclass::CallBase(base, hwnd, WM_NCDESTROY, wp, lp);
}

}  // namespace forms
