// The form's window: its creation, styles, placement, showing, its window procedure, and
// the calls it hands to its parts.
#include "form/Forms_win.h"

#include <algorithm>

#include "base/CallPhases.h"
#include "window/DpiContext_win.h"
#include "form/FormAccessibility_win.h"
#include "form/FormFocus_win.h"
#include "form/FormModal_win.h"
#include "form/FormMouse_win.h"
#include "form/FormScale_win.h"
#include "window/TextCodes_win.h"
#include "window/WindowScopes_win.h"
#include "window/WindowClass_win.h"
#include "window/WindowProcedure_win.h"

namespace forms {

namespace {
// WM_DPICHANGED and WM_GETDPISCALEDSIZE, which the Windows 7 headers the build uses lack.
constexpr UINT kDpiChangedMessage = 0x02E0;
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;
}  // namespace

TForm::TForm(TComponent* owner)
    : TWinControl(owner),
      mouse_(std::make_unique<FormMouseRouter>(*this)),
      focus_(std::make_unique<FormFocusKeeper>(*this)),
      scaler_(std::make_unique<FormScaler>(*this, client_)),
      modal_(std::make_unique<FormModalRun>(*this)),
      access_(std::make_unique<FormAccessPublisher>(*this)) {
  SetClientSize(320, 240);
}

TForm::~TForm() {
  // The windows go first, while every control they may still call on exists; then the
  // owned components, newest first, while the form's own members are still alive.
  try {
    DestroyHandle();
  } catch (...) {
  }
  access_->CutOff();  // in case the window went without us
  DestroyComponents();
}

LRESULT TForm::WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp) {
  access_->WindowGone();
  ForgetWindow();
  class_ref_.Release();
  return DefWindowProcW(hwnd, WM_NCDESTROY, wp, lp);
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (HandleAllocated()) SetWindowTextW(Handle(), WideFromGbk(caption_).data());
}

void TForm::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

DWORD TForm::WindowStyle() const {
  DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (border_style_) {
    case bsNone: break;
    case bsSingle: style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsSizeable: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsDialog: style |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; break;
    case bsToolWindow: style |= WS_CAPTION | WS_SYSMENU; break;
    case bsSizeToolWin: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
  }
  return style;
}

DWORD TForm::WindowExStyle() const {
  switch (border_style_) {
    case bsDialog: return WS_EX_DLGMODALFRAME;
    case bsToolWindow:
    case bsSizeToolWin: return WS_EX_TOOLWINDOW;
    default: return 0;
  }
}

SIZE TForm::FrameExtra() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, WindowStyle(), FALSE, WindowExStyle());
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void TForm::SetClientSize(int width, int height) {
  SIZE extra = FrameExtra();
  SetBounds(Left(), Top(), width + extra.cx, height + extra.cy);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  SIZE extra = FrameExtra();
  client_.width = std::max(0, width - static_cast<int>(extra.cx));
  client_.height = std::max(0, height - static_cast<int>(extra.cy));
  TControl::SetBounds(left, top, width, height);
  if (HandleAllocated()) SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}

void TForm::Realign() {
  for (TControl* c : std::vector<TControl*>(Controls()))
    if (c->Align() == alClient) c->SetBounds(0, 0, client_.width, client_.height);
}

HWND TForm::CreateWindowHandle(HWND) {
  class_ref_.Acquire(kFormWindowClass, WindowProcedure<TForm>);
  // A pop-up without the layered style; HandleCreated adds it. A Unicode window (its class
  // is registered with the wide call), so its caption keeps every character on any system.
  HWND h = CreateWindowExW(WindowExStyle(), WideClassName(kFormWindowClass).data(), WideFromGbk(caption_).data(),
                           WindowStyle(), Left(), Top(), Width(), Height(), nullptr, nullptr, ThisModule(), this);
  if (!h) class_ref_.Release();
  if (std::exception_ptr f = modal_->TakeFailure()) {
    // Something thrown while the window was being made: hand it on.
    if (h) DestroyWindow(h);
    std::rethrow_exception(f);
  }
  return h;
}

void TForm::HandleCreated() {
  HWND h = Handle();
  // The keyboard cues start hidden, unless the user asked to see them always; the keyboard
  // shows them (TabFrom). The window's own state is set to match.
  BOOL cuesAlways = FALSE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cuesAlways, 0);
  SendMessageW(h, WM_CHANGEUISTATE, MAKEWPARAM(cuesAlways ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS), 0);
  focus_->SetCuesHidden(!cuesAlways);
  look_.ReadSystemSetting();
  if (transparent_color_) {
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(h, ColorToRGB(transparent_color_value_), 0, LWA_COLORKEY);
  }
  if (form_style_ == fsStayOnTop) SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::HandleDestroying() {
  mouse_->Reset();  // allocates nothing, so the cut-off below always runs
  // Screen readers holding our objects get errors from now on, never a dead control.
  access_->CutOff();
}

void TForm::ControlRemoved(TControl* control) {
  if (mouse_) mouse_->Forget(control);
  if (focus_) focus_->Forget(control);
}

void TForm::PlaceOnScreen() {
  if (placed_) return;
  placed_ = true;
  int left = Left(), top = Top();
  if (position_ == poScreenCenter || position_ == poDesktopCenter || position_ == poMainFormCenter ||
      position_ == poOwnerFormCenter) {
    // Halves rounded toward zero, then kept inside the virtual desktop's left/top edge.
    left = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
    left = std::max(left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    top = std::max(top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  }
  TControl::SetBounds(left, top, Width(), Height());
  SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::Show() {
  // The window is made, placed and measured at the screen's own resolution, whatever the
  // calling thread declares: it is per-monitor aware from its creation on.
  DialogDpiScope dialog;
  const callphase::Scope phase(callphase::Phase::Windows);
  HandleNeeded();
  if (OnShow) OnShow(this);
  PlaceOnScreen();
  ShowWindow(Handle(), SW_SHOW);
}

void TForm::Hide() {
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

LRESULT TForm::WindowMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = HandleMessage(h, msg, wp, lp);
  AccessibleChanged();  // the message may have changed what a screen reader sees
  return result;
}

LRESULT TForm::HandleMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      AdoptWindow(h);
      break;
    case WM_PAINT: {
      PaintScope ps(h);
      look_.PaintForm(ps.dc(), ps.area(), Controls(), color_, focus_->CueControl());
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint fills everything, double-buffered
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSELEAVE:
    case WM_CAPTURECHANGED:
      return mouse_->Handle(msg, wp, lp);
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wp) == h && LOWORD(lp) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        TControl* c = mouse_->HitTest(p, false);  // a disabled control shows what lies below
        LPCTSTR id = IDC_ARROW;
        if (c && c->Cursor() == crHandPoint) id = IDC_HAND;
        else if (c && c->Cursor() == crIBeam) id = IDC_IBEAM;
        ::SetCursor(LoadCursor(nullptr, id));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wp) != h) return FALSE;  // a child sets its own
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp) && focus_->FocusActive()) return 0;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (focus_->KeyDown(msg, wp, lp)) return 0;
      break;
    case WM_SETFOCUS:
      focus_->WindowFocusChanged(true);
      return 0;
    case WM_KILLFOCUS:
      focus_->WindowFocusChanged(false);
      return 0;
    case WM_UPDATEUISTATE:
      if (HIWORD(wp) & UISF_HIDEFOCUS) {
        if (LOWORD(wp) == UIS_SET) focus_->SetCuesHidden(true);
        if (LOWORD(wp) == UIS_CLEAR) focus_->SetCuesHidden(false);
      }
      break;  // the system keeps the window's own state and tells the children
    case WM_SETTINGCHANGE:
      if (wp == SPI_SETHIGHCONTRAST) look_.ReadSystemSetting(h);
      break;
    case WM_SYSCOLORCHANGE:
      look_.ReadSystemSetting(h);
      break;
    case WM_CTLCOLOREDIT:
      if (const HBRUSH brush = look_.BoxColors(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_GETOBJECT:
      if (static_cast<LONG>(static_cast<DWORD>(lp)) == OBJID_CLIENT)
        if (LRESULT answer = AnswerAccessibleObject(this, wp)) return answer;
      break;
    case kDpiChangedMessage:
      // The screen's resolution changed, or the window reached a monitor of another one:
      // laid out anew for it, in the rectangle the system suggests.
      scaler_->Rescale(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case kGetDpiScaledSizeMessage:
      // Asked before a change: the size the window takes at the new resolution, so the
      // suggested rectangle fits it.
      if (lp) {
        *reinterpret_cast<SIZE*>(lp) = scaler_->WindowSizeAt(static_cast<int>(wp));
        return TRUE;
      }
      break;
    case kAccessibleActionMessage:
      access_->RunAction(wp, lp);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// What the controls' site and the modal run ask, handed to the part that does it.
LRESULT TForm::AnswerAccessibleObject(TControl* who, WPARAM wp) { return access_->Answer(who, wp); }
void TForm::AccessibleChanged() {
  if (access_) access_->Changed();
}
void TForm::SetActiveControl(TControl* control) { focus_->SetActive(control); }
void TForm::TabFrom(TControl* from, bool forward) { focus_->TabFrom(from, forward); }
void TForm::ControlFocused(TWinControl* control) { focus_->ControlFocused(control); }
int TForm::ShowModal() { return modal_->Run(); }
void TForm::SetModalResult(int result) { modal_->SetResult(result); }
void TForm::Close() { modal_->Close(); }
int TForm::ScaleNumerator() const { return scaler_->Numerator(); }
int TForm::ScaleDenominator() const { return scaler_->Denominator(); }

}  // namespace forms
