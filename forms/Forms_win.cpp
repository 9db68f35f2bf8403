// Windowed controls, the form's window, its design, painting, mouse routing, focus and
// the modal run.
#include "Forms.h"

#include <windowsx.h>

#include <algorithm>
#include <numeric>

#include "Accessible_win.h"
#include "DesignParser.h"
#include "WinHandles.h"
#include "WindowClass_win.h"

namespace forms {

// ---- Application state --------------------------------------------------------------------

namespace {
// Set by a modal loop that took the thread's quit message; every later modal loop sees it and ends
// with cancel at once.
bool g_terminated = false;  // a modal run took the thread's quit message
}  // namespace

namespace application {
bool Terminated() { return g_terminated; }
}  // namespace application

// ---- TWinControl --------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// handle_ is cleared before DestroyWindow, so anything called back while the window goes finds the
// control without a window.
TWinControl::~TWinControl() {
  // Derived classes destroy their windows themselves; this is the fallback for a window
  // still alive (no derived step runs any more).
  if (handle_) {
    HWND h = handle_;
    handle_ = nullptr;
    DestroyWindow(h);
    UnregisterIdleWindowClasses();
  }
  // Children outliving their parent (owned elsewhere) lose it.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

// A control already held is not added twice; new ones go last, which puts them on top when
// painting and first when hit-testing.
void TWinControl::InsertControl(TControl* control) {
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
}

// A control that is not held is ignored; ControlRemoved lets a form drop the pointers it keeps to
// the control.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  ControlRemoved(control);
}

void TWinControl::SetFocus() {
  if (handle_) ::SetFocus(handle_);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// A copy is walked, because a child's font change may change the list.
void TWinControl::NotifyFontChanged() {
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (c->ParentFont()) c->ParentFontChanged();
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  NotifyFontChanged();
}

void TWinControl::VisibleChanged() {
  // Only a child window is shown or hidden here; SW_SHOWNA shows it without activating it.
  if (handle_ && Parent()) ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::CMEnabledChanged() {
  if (handle_) EnableWindow(handle_, Enabled() ? TRUE : FALSE);
  TControl::CMEnabledChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  // The window follows the bounds only when it is a child; a window without a parent is placed by
  // the form's own SetBounds.
  if (handle_ && Parent()) MoveWindow(handle_, Left(), Top(), Width(), Height(), TRUE);
}

// Returns false for a name no class in the chain knows, which ApplyProperty reports as an unknown
// property.
bool TWinControl::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  if (name == "TabOrder") {
    tab_order_ = value.AsInt();
  } else if (name == "TabStop") {
    tab_stop_ = value.AsBool();
  } else {
    return TControl::ReadProperty(name, value, reader);
  }
  return true;
}

// The parent's window is made first so this one is created inside it; handle_ is set before
// HandleCreated so that step can use Handle(); windowed children follow, each under its parent.
void TWinControl::HandleNeeded() {
  if (handle_) return;
  HWND parentWindow = nullptr;
  if (Parent()) {
    Parent()->HandleNeeded();
    parentWindow = Parent()->Handle();
  }
  HWND h = CreateWindowHandle(parentWindow);
  if (!h) throw base::Failure("cannot create window for " + Name());
  handle_ = h;
  HandleCreated();
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

// Children go first, bottom-up; HandleDestroying runs while the window still exists; IsWindow is
// checked because destroying a parent may already have taken the child's window.
void TWinControl::DestroyHandle() {
  if (!handle_) return;
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  HandleDestroying();
  HWND h = handle_;
  handle_ = nullptr;
  if (IsWindow(h)) DestroyWindow(h);
  UnregisterIdleWindowClasses();
}

// ---- Mouse routing ------------------------------------------------------------------------

// Routes the form's mouse input to its windowless controls: hit-tests in reverse paint
// order, tracks the control under the pointer for enter/leave, holds the capture from a
// left press to its release, and decides on clicks.
class TForm::MouseRouter {
 public:
  explicit MouseRouter(TForm& form) : form_(form) {}

  // Called when a control leaves the form, so none of the router's three pointers is left pointing
  // at it.
  void Forget(TControl* c) {
    if (hover_ == c) hover_ = nullptr;
    if (capture_ == c) capture_ = nullptr;
    if (click_ == c) click_ = nullptr;
  }
  TControl* Hover() const { return hover_; }

  // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so moves arriving from left of or above the
  // client during a capture give negative points.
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
      // The request fired and must be armed again; the hovered control stays while one holds the
      // capture.
      case WM_MOUSELEAVE:
        tracking_ = false;
        if (!capture_) SetHover(nullptr);
        break;
      // lParam is the window taking the capture: if it is another, the press is given up, and its
      // release will neither go to the captured control nor click.
      case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != form_.Handle()) {
          capture_ = nullptr;
          click_ = nullptr;
        }
        break;
    }
    return 0;
  }

  // The control under a client point: visible windowless ones, topmost first; disabled
  // ones only when `allowDisabled` (enter/leave and the pointer shape).
  TControl* HitTest(POINT p, bool allowDisabled) const {
    // Points outside the client hit nothing, which matters while the mouse is captured.
    RECT client{0, 0, form_.ClientWidth(), form_.ClientHeight()};
    if (!PtInRect(&client, p)) return nullptr;
    const auto& controls = form_.Controls();
    // Walked from the end: the last control paints on top, so it is hit first.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      TControl* c = *it;
      // Windowed controls are skipped, since their own windows get the mouse.
      if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
      if (!allowDisabled && !c->Enabled()) continue;
      RECT r = c->BoundsRect();
      if (PtInRect(&r, p)) return c;
    }
    return nullptr;
  }

 private:
  // wParam carries the buttons, Shift and Ctrl but not Alt, so Alt is read from the key state,
  // where a negative value means down.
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

  // A handler may free a control; this checks it is still among the form's controls before
  // anything more is sent to it.
  bool Alive(TControl* c) const {
    const auto& controls = form_.Controls();
    return c && std::find(controls.begin(), controls.end(), c) != controls.end();
  }

  // One TrackMouseEvent arms a single WM_MOUSELEAVE; tracking_ stays false if the call fails, so
  // the next move tries again.
  void TrackLeave() {
    if (tracking_) return;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = form_.Handle();
    tracking_ = TrackMouseEvent(&tme) != FALSE;
  }

  // hover_ changes before the leave event, and enter is sent only if no handler called from leave
  // has moved hover_ elsewhere in the meantime.
  void SetHover(TControl* now) {
    if (now == hover_) return;
    TControl* old = hover_;
    hover_ = now;
    if (old) old->DispatchMouseLeave();
    if (now && hover_ == now) now->DispatchMouseEnter();
  }

  // While a control holds the capture it gets every move, even outside its bounds, in its own
  // coordinates, and the hovered control does not change.
  void Move(POINT p, TShiftState shift) {
    TrackLeave();
    if (capture_) {
      if (capture_->Enabled()) capture_->DispatchMouseMove(shift, p.x - capture_->Left(), p.y - capture_->Top());
      return;
    }
    // Enter comes before the move that brought the pointer.
    SetHover(HitTest(p, true));
    // Enter and leave count disabled controls, but only an enabled one receives the move.
    if (TControl* t = HitTest(p, false)) t->DispatchMouseMove(shift, p.x - t->Left(), p.y - t->Top());
  }

  // A captured control takes the press wherever it lands; only the left button captures, and only
  // for a control with csCaptureMouse.
  void Down(TMouseButton button, POINT p, TShiftState shift, bool dbl) {
    TControl* t = capture_ ? capture_ : HitTest(p, false);
    if (!t || !t->Enabled()) return;
    TControlStyle style = t->ControlStyle();
    if (button == mbLeft) {
      if (style & csCaptureMouse) {
        capture_ = t;
        SetCapture(form_.Handle());
      }
      // On a double click with csDoubleClicks, DblClick comes before MouseDown with ssDouble
      // added, and click_ is cleared so the release does not click.
      if (dbl && (style & csDoubleClicks)) {
        click_ = nullptr;
        shift |= ssDouble;
        t->DispatchDblClick();
        // Stops when the double-click handler took the control away.
        if (!Alive(t)) return;
      } else {
        click_ = (style & csClickEvents) ? t : nullptr;
      }
    }
    t->DispatchMouseDown(button, shift, p.x - t->Left(), p.y - t->Top());
  }

  // Coordinates are made local to the target: a release at (30, 25) on a control at (10, 10) is at
  // (20, 15), and clicks only if that lies in its client rectangle and it took the press.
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
        if (GetCapture() == form_.Handle()) ReleaseCapture();
        // tracking_ is cleared after the capture ends, so the next move arms a new leave request.
        tracking_ = false;  // re-armed by the next move, whatever the capture did to it
      }
    }
    if (t && t->Enabled()) {
      // Click comes before MouseUp, and MouseUp is sent only if the click handler left the control
      // on the form.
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
};

// ---- Design reading -----------------------------------------------------------------------

class TForm::Reader : public DesignReader {
 public:
  // Resolves handler names through the tables the form filled by RegisterHandler, at the time the
  // design is read.
  explicit Reader(TForm& form) : form_(form) {}
  TNotifyEvent NotifyHandler(const std::string& name) override { return Find(form_.notify_handlers_, name); }
  TMouseEvent MouseHandler(const std::string& name) override { return Find(form_.mouse_handlers_, name); }
  TMouseMoveEvent MouseMoveHandler(const std::string& name) override {
    return Find(form_.mouse_move_handlers_, name);
  }
  TKeyEvent KeyHandler(const std::string& name) override { return Find(form_.key_handlers_, name); }
  TKeyPressEvent KeyPressHandler(const std::string& name) override { return Find(form_.key_press_handlers_, name); }

 private:
  template <class T>
  T Find(const NameTable<T>& table, const std::string& name) {
    const T* found = table.Find(name);
    if (!found) throw EDesignError("no handler " + name + " of the right kind");
    return *found;
  }
  TForm& form_;
};

namespace {
void ApplyProperty(TComponent& target, const DesignProperty& prop, DesignReader& reader) {
  bool known;
  try {
    known = target.ReadProperty(prop.name, prop.value, reader);
  } catch (const EDesignError& e) {
    throw EDesignError("design line " + std::to_string(prop.line) + ": " + target.Name() + "." + prop.name +
                       ": " + e.what());
  }
  if (!known)
    throw EDesignError("design line " + std::to_string(prop.line) + ": unknown property " + prop.name + " of " +
                       target.Name());
}
}  // namespace

// Each child is checked before it is made: a registered class and a name not yet taken; the
// factory must give a component owned by the form, so one made before a later error still goes
// with the form.
void TForm::ReadNode(const DesignNode& node, TWinControl* parent, std::vector<TComponent*>& created, Reader& reader) {
  for (const DesignNode& child : node.children) {
    ComponentFactory factory = FindComponentClass(child.className);
    if (!factory)
      throw EDesignError("design line " + std::to_string(child.line) + ": unknown class " + child.className);
    if (FindComponent(child.name))
      throw EDesignError("design line " + std::to_string(child.line) + ": duplicate name " + child.name);
    TComponent* component = factory(this);
    if (!component || component->Owner() != this)
      throw EDesignError("factory of " + child.className + " made no component owned by the form");
    component->SetLoading(true);
    component->SetName(child.name);
    created.push_back(component);
    // The parent is set before any property of the child is read.
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(parent);
    for (const DesignProperty& prop : child.properties) ApplyProperty(*component, prop, reader);
    auto* windowed = dynamic_cast<TWinControl*>(component);
    // Only windowed controls may hold children; for a leaf the recursion with a null parent does
    // nothing.
    if (!child.children.empty() && !windowed)
      throw EDesignError("design line " + std::to_string(child.line) + ": " + child.name + " cannot hold controls");
    ReadNode(child, windowed, created, reader);
  }
}

// Order matters: the form's own properties come first, then its children, then scaling once every
// size is known; all loading flags are cleared before any Loaded runs, and the form's own Loaded
// comes last.
void TForm::ReadDesign(const std::string& text) {
  RegisterStandardClasses();
  DesignNode root = ParseDesign(text);
  Reader reader(*this);
  SetName(root.name);
  for (const DesignProperty& prop : root.properties) ApplyProperty(*this, prop, reader);
  std::vector<TComponent*> created;
  ReadNode(root, this, created, reader);
  ScaleForScreen();
  for (TComponent* c : created) c->SetLoading(false);
  for (TComponent* c : created) c->Loaded();
  Loaded();
}

// The design is read from an RCDATA resource of this library; its size comes from SizeofResource
// because the data need not end with a zero.
void TForm::ReadDesignResource(const char* resourceName) {
  HMODULE module = ThisModule();
  HRSRC res = FindResourceA(module, resourceName, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (!res) throw EDesignError(std::string("design resource missing: ") + resourceName);
  HGLOBAL loaded = LoadResource(module, res);
  const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  DWORD size = SizeofResource(module, res);
  if (!data) throw EDesignError(std::string("design resource unreadable: ") + resourceName);
  ReadDesign(std::string(data, size));
}

// A second registration under a name replaces the first; handlers must be registered before
// ReadDesign, which looks them up as it reads.
void TForm::RegisterHandler(const std::string& name, TNotifyEvent handler) { notify_handlers_[name] = std::move(handler); }
void TForm::RegisterHandler(const std::string& name, TMouseEvent handler) { mouse_handlers_[name] = std::move(handler); }
void TForm::RegisterHandler(const std::string& name, TMouseMoveEvent handler) {
  mouse_move_handlers_[name] = std::move(handler);
}
void TForm::RegisterHandler(const std::string& name, TKeyEvent handler) { key_handlers_[name] = std::move(handler); }
void TForm::RegisterHandler(const std::string& name, TKeyPressEvent handler) {
  key_press_handlers_[name] = std::move(handler);
}

bool TForm::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  // Maps an identifier to its place in the list, which the caller casts to the enum, so each list
  // must follow its enum's order: "bsDialog" gives 3.
  auto ident = [&](std::initializer_list<const char*> names) {
    const std::string& id = value.AsIdent();
    int i = 0;
    for (const char* n : names) {
      if (id == n) return i;
      ++i;
    }
    throw EDesignError("unknown value " + id + " of " + name);
  };
  if (name == "Caption") {
    SetCaption(value.AsString());
  } else if (name == "ClientWidth") {
    SetClientSize(value.AsInt(), client_height_);
  } else if (name == "ClientHeight") {
    SetClientSize(client_width_, value.AsInt());
  } else if (name == "Color") {
    SetColor(ReadColor(value));
  } else if (name == "BorderStyle") {
    border_style_ = static_cast<TBorderStyle>(
        ident({"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}));
    // The frame depends on the border style, so the outer size is worked out again to keep the
    // client size the design gave.
    SetClientSize(client_width_, client_height_);
  } else if (name == "FormStyle") {
    form_style_ = static_cast<TFormStyle>(ident({"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}));
  } else if (name == "Position") {
    position_ = static_cast<TPosition>(ident({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                              "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                              "poOwnerFormCenter"}));
  } else if (name == "TransparentColor") {
    transparent_color_ = value.AsBool();
  } else if (name == "TransparentColorValue") {
    transparent_color_value_ = ReadColor(value);
  } else if (name == "OnShow") {
    OnShow = reader.NotifyHandler(value.AsIdent());
  } else if (name == "PixelsPerInch") {
    // Must be positive because it divides the font height in ScaleForScreen.
    design_ppi_ = value.AsInt();
    if (design_ppi_ <= 0) throw EDesignError("PixelsPerInch must be positive");
  } else if (name == "TextHeight") {
    design_text_height_ = value.AsInt();
    if (design_text_height_ <= 0) throw EDesignError("TextHeight must be positive");
  } else if (name == "Visible") {
    value.AsBool();  // the form is shown by Show/ShowModal only
  } else if (name == "OldCreateOrder" || name == "Scaled" || name == "AutoScroll" || name == "Ctl3D" ||
             name == "KeyPreview") {
    value.AsBool();
  } else if (name == "BorderIcons") {
    // Only checked to be a set; the caption buttons follow BorderStyle.
    if (value.kind != DesignValue::Kind::Set) throw EDesignError("BorderIcons expects a set");
  } else {
    return TWinControl::ReadProperty(name, value, reader);
  }
  return true;
}

// ---- Scaling ------------------------------------------------------------------------------

namespace {
// The font's height in pixels, measured on the screen's DC with the font selected.
int TextHeightOf(const TFont& font) {
  WindowDc screen(nullptr);
  SelectScope select(screen.get(), font.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.get(), &tm);
  return tm.tmHeight;
}

void ScaleChildren(TWinControl& parent, int num, int den) {
  for (TControl* c : std::vector<TControl*>(parent.Controls())) {
    c->SetBounds(MulDiv(c->Left(), num, den), MulDiv(c->Top(), num, den), MulDiv(c->Width(), num, den),
                 MulDiv(c->Height(), num, den));
    // A font taken from the parent is not scaled here; it follows the parent's.
    if (!c->ParentFont()) c->Font().SetHeight(MulDiv(c->Font().Height(), num, den));
    if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleChildren(*w, num, den);
  }
}
}  // namespace

void TForm::ScaleForScreen() {
  int ppi;
  {
    WindowDc screen(nullptr);
    ppi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
  // The form's font is set to the screen's resolution first, e.g. -12 at 96 becomes -15 at 120.
  if (ppi > 0 && ppi != design_ppi_) Font().SetHeight(MulDiv(Font().Height(), ppi, design_ppi_));
  int textHeight = TextHeightOf(Font());
  // The layout then scales by the measured text height over the designed one.
  if (textHeight > 0 && textHeight != design_text_height_) ScaleBy(textHeight, design_text_height_);
}

// Keeps the form's total factor reduced: 3/2 and then 4/3 give 12/6, reduced by the gcd 6 to 2/1.
void TForm::ScaleBy(int num, int den) {
  if (num == den || den == 0) return;
  ScaleChildren(*this, num, den);
  SetClientSize(MulDiv(client_width_, num, den), MulDiv(client_height_, num, den));
  scale_num_ *= num;
  scale_den_ *= den;
  const int common = std::gcd(scale_num_, scale_den_);
  if (common > 1) scale_num_ /= common, scale_den_ /= common;
}

// ---- TForm --------------------------------------------------------------------------------

namespace {
// WM_NCCREATE carries the form from CreateWindowExA's last argument into GWLP_USERDATA; messages
// before it find no form and get the default; WM_NCDESTROY clears the pointer before the form lets
// the window go.
LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TForm* form;
  if (msg == WM_NCCREATE) {
    form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    form->AttachWindow(hwnd);
  } else {
    form = reinterpret_cast<TForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  if (!form) return DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    form->DetachWindow();
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  try {
    const LRESULT result = form->WndProc(msg, wp, lp);
    // Runs after every message, since any of them may have changed what a screen reader sees.
    form->AccessibleChanged();  // the message may have changed what a screen reader sees
    return result;
  } catch (...) {
    form->HandleCallbackFailure(std::current_exception());
    return msg == WM_NCCREATE ? FALSE : 0;
  }
}
}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner), mouse_(std::make_unique<MouseRouter>(*this)) {
  // The client size is the starting point; the outer size adds the frame of the current border
  // style.
  SetClientSize(320, 240);
}

TForm::~TForm() {
  // The windows go first, while every control they may still call on exists; then the
  // owned components, newest first, while the form's own members are still alive.
  try {
    // A destructor must not throw, so a failure while the windows go is dropped.
    DestroyHandle();
  } catch (...) {
  }
  accessible_.reset();  // in case the window went without us
  DestroyComponents();
}

// Reached from WM_NCDESTROY: screen readers are cut off, the handle is cleared, and the window
// class reference is given back.
void TForm::DetachWindow() {
  if (accessible_) accessible_->Disconnect();
  SetHandle(nullptr);
  class_ref_.Release();
}

// The root window is checked by class name and by this library's instance, so a same-named class
// of another module is not taken for a form.
TForm* TForm::FromWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) return nullptr;
  char name[32] = {};
  GetClassNameA(root, name, sizeof name);
  if (std::string(name) != kFormWindowClass ||
      reinterpret_cast<HMODULE>(GetWindowLongPtrA(root, GWLP_HINSTANCE)) != ThisModule())
    return nullptr;
  return reinterpret_cast<TForm*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (HandleAllocated()) SetWindowTextA(Handle(), caption_.c_str());
}

void TForm::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

// Always a pop-up that clips its children; the border style adds the caption, menu and frame.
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

// AdjustWindowRectEx on an empty rectangle gives the frame alone: how much wider and taller the
// window is than its client.
SIZE TForm::FrameExtra() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, WindowStyle(), FALSE, WindowExStyle());
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// With a frame of 16 by 39, a client of 320 by 240 gives bounds of 336 by 279.
void TForm::SetClientSize(int width, int height) {
  SIZE extra = FrameExtra();
  SetBounds(Left(), Top(), width + extra.cx, height + extra.cy);
}

// The client size is taken back from the outer one and kept at 0 or more; the window moves if it
// exists, and client-aligned controls follow.
void TForm::SetBounds(int left, int top, int width, int height) {
  SIZE extra = FrameExtra();
  client_width_ = std::max(0, width - static_cast<int>(extra.cx));
  client_height_ = std::max(0, height - static_cast<int>(extra.cy));
  TControl::SetBounds(left, top, width, height);
  if (HandleAllocated()) SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}

// Only alClient controls are placed; each fills the whole client.
void TForm::Realign() {
  for (TControl* c : std::vector<TControl*>(Controls()))
    if (c->Align() == alClient) c->SetBounds(0, 0, client_width_, client_height_);
}

// The parent argument is ignored: the form is always top-level; the class reference is given back
// when no window was made.
HWND TForm::CreateWindowHandle(HWND) {
  class_ref_.Acquire(kFormWindowClass, FormWindowProc);
  // A pop-up without the layered style; HandleCreated adds it.
  HWND h = CreateWindowExA(WindowExStyle(), kFormWindowClass, caption_.c_str(), WindowStyle(), Left(), Top(), Width(),
                           Height(), nullptr, nullptr, ThisModule(), this);
  if (!h) class_ref_.Release();
  // failure_ is set by a handler that threw during the creation messages.
  if (failure_) {
    // Something thrown while the window was being made: hand it on.
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    if (h) DestroyWindow(h);
    std::rethrow_exception(f);
  }
  return h;
}

void TForm::HandleCreated() {
  HWND h = Handle();
  // The layered style and colour key are set after creation, here.
  if (transparent_color_) {
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(h, ColorToRGB(transparent_color_value_), 0, LWA_COLORKEY);
  }
  if (form_style_ == fsStayOnTop) SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::HandleDestroying() {
  // A fresh router forgets any hovered, captured or pressed control.
  mouse_ = std::make_unique<MouseRouter>(*this);
  // Screen readers holding our objects get errors from now on, never a dead control.
  accessible_.reset();
}

TControl* TForm::HoveredControl() const { return mouse_ ? mouse_->Hover() : nullptr; }

void TForm::ControlRemoved(TControl* control) {
  if (mouse_) mouse_->Forget(control);
  if (active_control_ == control) active_control_ = nullptr;
}

// Runs once per form; every centred position centres on the primary screen: 1920 wide and a form
// of 500 gives a left edge of 710, and a form wider than the screen is held at the virtual
// desktop's left edge.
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
  // TControl::SetBounds is used so the client size and alignment are not worked out again; the
  // window is only moved.
  TControl::SetBounds(left, top, Width(), Height());
  SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::Show() {
  // OnShow runs after the window exists but before placing and showing, so sizes it changes are
  // used for the placement.
  HandleNeeded();
  if (OnShow) OnShow(this);
  PlaceOnScreen();
  ShowWindow(Handle(), SW_SHOW);
}

void TForm::Hide() {
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

// Inside a modal run Close ends the loop with cancel; otherwise it hides; the window is never
// destroyed here.
void TForm::Close() {
  if (in_modal_) {
    modal_result_ = mrCancel;
  } else {
    Hide();
  }
}

// The first failure is kept; setting cancel ends a modal loop, which rethrows it.
void TForm::HandleCallbackFailure(std::exception_ptr failure) {
  if (!failure_) failure_ = failure;
  modal_result_ = mrCancel;
}

// ---- Focus --------------------------------------------------------------------------------

std::vector<TWinControl*> TForm::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : Controls())
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->TabStop() && w->Visible() && w->Enabled() && w->HandleAllocated()) list.push_back(w);
  std::stable_sort(list.begin(), list.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return list;
}

// Focus moves only while the form is the active window; otherwise the control is remembered for
// FocusActiveControl.
void TForm::SetActiveControl(TWinControl* control) {
  active_control_ = control;
  if (control && control->HandleAllocated() && HandleAllocated() && GetActiveWindow() == Handle())
    ::SetFocus(control->Handle());
}

void TForm::ControlFocused(TWinControl* control) {
  active_control_ = control;
  // The system itself raises the focus event for the box's window (a second one of ours
  // would be announced twice); what changes here is the focused state in our snapshot.
  AccessibleChanged();
}

// Wraps around: with three stops, forward from the last gives the first, and backward from the
// first gives the last; an unknown `from` starts at the first going forward, the last going back.
void TForm::SelectNext(TWinControl* from, bool forward) {
  std::vector<TWinControl*> list = TabList();
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), from);
  size_t index;
  if (it == list.end()) {
    index = forward ? 0 : list.size() - 1;
  } else {
    size_t at = static_cast<size_t>(it - list.begin());
    index = forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
  }
  // SetFocus follows in any case, since SetActiveControl moves focus only while the form is
  // active.
  SetActiveControl(list[index]);
  ::SetFocus(list[index]->Handle());
}

// Falls back to the first tab stop when the remembered control cannot take focus; false when there
// is none, so activation goes on to the default.
bool TForm::FocusActiveControl() {
  std::vector<TWinControl*> list = TabList();
  TWinControl* target = nullptr;
  if (active_control_ && std::find(list.begin(), list.end(), active_control_) != list.end()) {
    target = active_control_;
  } else if (!list.empty()) {
    target = list.front();
  }
  if (!target) return false;
  active_control_ = target;
  ::SetFocus(target->Handle());
  return true;
}

// ---- Window procedure ---------------------------------------------------------------------

void TForm::Paint(HDC dc, const RECT& area) {
  // Sizes are kept at least 1 so a zero-sized client still gets a bitmap; the whole client is
  // drawn into the buffer, and only `area` is copied out.
  int w = std::max(1, client_width_), h = std::max(1, client_height_);
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  if (!memory || !bitmap) return;
  SelectScope selectBitmap(memory.get(), bitmap.get());
  {
    UniqueBrush brush(CreateSolidBrush(ColorToRGB(color_)));
    RECT all{0, 0, w, h};
    ::FillRect(memory.get(), &all, brush.get());
  }
  // A copy is walked so paint handlers may change the list; later controls paint over earlier
  // ones.
  for (TControl* c : std::vector<TControl*>(Controls())) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible()) continue;
    RECT bounds = g->BoundsRect(), overlap;
    if (!IntersectRect(&overlap, &bounds, &area)) continue;
    // The saved state brings back origin and clip, so each control draws from its own (0,0), cut
    // to its own size.
    SavedDc saved(memory.get());
    SetViewportOrgEx(memory.get(), g->Left(), g->Top(), nullptr);
    IntersectClipRect(memory.get(), 0, 0, g->Width(), g->Height());
    TCanvas canvas(memory.get());
    g->PaintOn(canvas);
  }
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), area.left, area.top,
         SRCCOPY);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = Handle();
  switch (msg) {
    case WM_PAINT: {
      PaintScope ps(h);
      Paint(ps.dc(), ps.area());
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
      // Only for the pointer over the form's own client; elsewhere the default decides.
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
      // HIWORD(wp) is nonzero when the form is minimised; answering 0 keeps the default from
      // giving focus to the form window itself.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp) && FocusActiveControl()) return 0;
      break;
    case WM_CLOSE:
      // Goes through Close, so the window is hidden or the modal run ends, never destroyed.
      Close();
      return 0;
    case WM_GETOBJECT:
      // lParam is the object id, cast through DWORD to LONG so its sign survives; a zero answer
      // falls through to the default.
      if (static_cast<LONG>(static_cast<DWORD>(lp)) == OBJID_CLIENT)
        if (LRESULT answer = AnswerAccessibleObject(this, wp)) return answer;
      break;
    case kAccessibleActionMessage:
      RunAccessibleAction(wp, lp);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- Modal run ----------------------------------------------------------------------------

namespace {
// Only visible, enabled windows are disabled and recorded, so those already disabled stay disabled
// afterwards.
BOOL CALLBACK DisableTopLevel(HWND hwnd, LPARAM lp) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(lp);
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    try {
      list->push_back(hwnd);
    } catch (...) {
      return FALSE;  // out of memory: leave the rest enabled rather than lose track
    }
    EnableWindow(hwnd, FALSE);
  }
  return TRUE;
}
}  // namespace

int TForm::ShowModal() {
  if (in_modal_ || (HandleAllocated() && IsWindowVisible(Handle())))
    throw base::Failure("cannot make a visible window modal");
  // A capture held elsewhere is cancelled so its owner ends whatever drag it was doing.
  HWND capture = GetCapture();
  if (capture) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  HWND activeBefore = GetActiveWindow();

  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableTopLevel, reinterpret_cast<LPARAM>(&disabled));

  bool quit = false;
  WPARAM quitCode = 0;
  // Cleared so a failure left from before this run is not rethrown.
  failure_ = nullptr;
  in_modal_ = true;
  // Runs on every way out: the windows disabled above come back, the quit goes on.
  auto finish = [&] {
    in_modal_ = false;
    // If the form is no longer active, the user went elsewhere and the earlier window is not
    // activated again; it is re-enabled before SetActiveWindow, since a disabled window cannot be
    // activated.
    if (HandleAllocated() && GetActiveWindow() != Handle()) activeBefore = nullptr;
    Hide();
    for (HWND w : disabled)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    if (activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
  };
  try {
    Show();
    modal_result_ = mrNone;
    // A failure during Show, such as in OnShow, ends the run at once.
    if (failure_) modal_result_ = mrCancel;
    while (modal_result_ == mrNone) {
      MSG msg;
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == -1) {
        modal_result_ = mrCancel;
        break;
      }
      if (got == 0) {
        // The thread's quit: end with cancel, and remember it for every later dialog.
        quit = true;
        quitCode = msg.wParam;
        g_terminated = true;
        modal_result_ = mrCancel;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      // A nested modal run that took the quit message ends this one as well.
      if (g_terminated) modal_result_ = mrCancel;
      // The close step: no close query, so it always accepts.
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // The failure is rethrown only once the windows are restored.
  if (failure_) {
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    std::rethrow_exception(f);
  }
  return modal_result_;
}

// ---- Registration -------------------------------------------------------------------------

namespace {
template <class T>
TComponent* Make(TComponent* owner) {
  return owner->CreateOwned<T>();
}
}  // namespace

void RegisterStandardClasses() {
  // The toolkit is used from one thread at a time, so a plain flag does; std::call_once
  // would link the thread library's once and thread-local machinery into the DLL.
  static bool registered = false;
  // The flag is set only after every registration, so a throw partway through retries them all
  // next time.
  if (registered) return;
  RegisterComponentClass("TRzEdit", &Make<TRzEdit>);
  RegisterComponentClass("TRzLabel", &Make<TRzLabel>);
  RegisterComponentClass("TbsSkinTextLabel", &Make<TbsSkinTextLabel>);
  RegisterComponentClass("TImage", &Make<TImage>);
  RegisterComponentClass("TTimer", &Make<TTimer>);
  registered = true;
}

}  // namespace forms
