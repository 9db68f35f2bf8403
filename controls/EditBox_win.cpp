// The edit box: its window behind the one subclass, the typed characters and composed
// results passed through its filter one at a time, the Caps Lock warning, and the text a
// password box overwrites before its window goes.
#include "controls/StdCtrls_win.h"

#include <imm.h>

#include "base/ScopeExit.h"
#include "base/SecureWipe.h"
#include "controls/BalloonTip_win.h"
#include "controls/ControlDesign_win.h"
#include "controls/FormSite_win.h"
#include "controls/IgnoredProperties_win.h"
#include "window/TextCodes_win.h"
#include "window/WindowClass_win.h"
#include "window/WindowProcedure_win.h"
#include "window/WindowScopes_win.h"

namespace forms {

using base::SecureWipe;

namespace {

// The window's input context, released again when the scope ends.
struct ImeContextTraits {
  using Handle = HIMC;
  static Handle Get(HWND hwnd) { return ImmGetContext(hwnd); }
  static void Give(HWND hwnd, Handle imc) { ImmReleaseContext(hwnd, imc); }
};
using ImeContext = base::WindowLoan<ImeContextTraits>;

constexpr LPARAM kResultFlags = GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE;

}  // namespace

// ---- TRzEdit ------------------------------------------------------------------------------

TRzEdit::TRzEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetCursor(crIBeam);
}

TRzEdit::~TRzEdit() {
  // A destructor must not throw: when the text cannot be copied to keep (out of memory), it
  // is simply not kept; the window goes all the same, its password overwritten.
  try {
    DestroyHandle();
  } catch (...) {
  }
  SecureWipe(text_);
}

HWND TRzEdit::CreateWindowHandle(HWND parent) {
  DWORD style = WS_CHILD | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  if (Visible()) style |= WS_VISIBLE;
  if (!Enabled()) style |= WS_DISABLED;
  if (password_char_) style |= ES_PASSWORD;
  WideText text = WideFromSystemText(text_);
  HWND h = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.data(), style, Left(), Top(), Width(), Height(), parent,
                           nullptr, ThisModule(), nullptr);
  SecureWipe(text);
  return h;
}

void TRzEdit::HandleCreated() {
  HWND h = Handle();
  SecureWipe(text_);  // the window holds the text now
  subclass_.Attach(h, this);
  // No input method in the box, as in the system's own password boxes: keys reach it as
  // typed whatever the user's input method, instead of a composition whose characters the
  // box's filter may refuse. Only this window's association changes.
  ImmAssociateContextEx(h, nullptr, 0);
  ApplyFont();
  SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(max_length_), 0);
  if (password_char_) SendMessageW(h, EM_SETPASSWORDCHAR, static_cast<unsigned char>(password_char_), 0);
}

void TRzEdit::HandleDestroying() {
  if (caps_tip_) caps_tip_->Destroy();
  HWND h = Handle();
  Unhook(h);
  KeepText(h);
}

LRESULT TRzEdit::WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp) {
  // The box is going from under us (its parent window was destroyed by someone else): the
  // control keeps the text as when DestroyHandle takes the window, then the box frees what
  // it holds.
  const WNDPROC base = subclass_.Base();
  Unhook(hwnd);
  if (caps_tip_) caps_tip_->Destroy();
  LRESULT result = 0;
  {
    // Even when the text cannot be kept, the box forgets its window and frees what it holds.
    auto release = base::ScopeExit([&] {
      ForgetWindow();
      result = WindowSubclass::CallBase(base, hwnd, WM_NCDESTROY, wp, lp);
    });
    KeepText(hwnd);
  }
  return result;
}

void TRzEdit::KeepText(HWND hwnd) {
  auto overwrite = base::ScopeExit([&] {
    if (password_char_) OverwriteWindowText(hwnd);  // even when the copy failed
  });
  text_ = Text();
}

void TRzEdit::Unhook(HWND hwnd) noexcept { subclass_.Detach(hwnd); }

void TRzEdit::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont();
  ScaleCapsLockWarning();
}

void TRzEdit::ScaleChanged() {
  TWinControl::ScaleChanged();
  // A rescale changes the font while the form is still scaling: its new factor is known
  // only now.
  ScaleCapsLockWarning();
}

void TRzEdit::SetCapsLockWarning(std::string title, std::string text) {
  caps_title_ = std::move(title);
  caps_text_ = std::move(text);
  if (caps_tip_) caps_tip_->Destroy();
  UpdateCapsLockWarning(true);
}

void TRzEdit::UpdateCapsLockWarning(bool fresh) {
  if (caps_title_.empty() || !HandleAllocated()) return;
  const bool warn = (GetKeyState(VK_CAPITAL) & 1) != 0 && GetFocus() == Handle();
  if (!warn) {
    if (caps_tip_) caps_tip_->Hide();
    return;
  }
  if (caps_tip_ && (caps_tip_->Showing() || (caps_tip_->Dismissed() && !fresh))) return;
  if (!caps_tip_) {
    caps_tip_ = std::make_unique<BalloonTip>();
    ScaleCapsLockWarning();
  }
  caps_tip_->Show(Handle(), WideFromGbk(caps_title_), WideFromGbk(caps_text_));
}

void TRzEdit::ScaleCapsLockWarning() {
  if (!caps_tip_) return;
  const TFormSite* form = ParentForm(this);
  caps_tip_->SetFontAndScale(Font().Handle(), form ? form->ScaleNumerator() : 1, form ? form->ScaleDenominator() : 1);
}

void TRzEdit::ApplyFont() {
  if (HandleAllocated()) SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
}

std::string TRzEdit::Text() const {
  if (!HandleAllocated()) return text_;
  int length = GetWindowTextLengthW(Handle());
  WideText wide(static_cast<size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(Handle(), wide.data(), length + 1);
  std::string bytes = SystemTextFromWide(wide.data(), std::min(got, length));
  SecureWipe(wide);
  return bytes;
}

void TRzEdit::SetText(const std::string& text) {
  if (!HandleAllocated()) {
    SecureWipe(text_);
    text_ = text;
    return;
  }
  WideText wide = WideFromSystemText(text);
  SetWindowTextW(Handle(), wide.data());
  SecureWipe(wide);
}

void TRzEdit::SetMaxLength(int length) {
  max_length_ = std::max(0, length);
  if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(max_length_), 0);
}

void TRzEdit::SetPasswordChar(char ch) {
  password_char_ = ch;
  if (HandleAllocated()) {
    SendMessageW(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch), 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

void TRzEdit::SetFocus() {
  if (TFormSite* form = ParentForm(this)) {
    form->SetActiveControl(this);
  } else {
    TWinControl::SetFocus();
  }
}

LRESULT TRzEdit::WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = subclass_.Base();
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      uint16_t key = static_cast<uint16_t>(wp);
      TShiftState shift = KeyShift();
      if (OnKeyDown) OnKeyDown(this, key, shift);
      if (key == 0) return 0;
      // The toggle has changed by the time its key arrives; the key goes on to the box.
      if (key == VK_CAPITAL) UpdateCapsLockWarning(true);
      if (key == VK_TAB && msg == WM_KEYDOWN && !(shift & (ssCtrl | ssAlt))) {
        if (TFormSite* form = ParentForm(this)) form->TabFrom(this, !(shift & ssShift));
        return 0;
      }
      wp = key;
      break;
    }
    case WM_CHAR: {
      if (wp == L'\t') return 0;  // Tab moved the focus on key down
      wchar_t ch = static_cast<wchar_t>(wp);
      if (!FilterChar(ch)) return 0;
      wp = ch;
      break;
    }
    case WM_IME_COMPOSITION:
      // An edit box may insert a composition's result by itself, without any WM_CHAR: the
      // result goes through the same filter instead, a character at a time. The box first
      // gets the message without the result, so it drops any in-line composition text and
      // puts the caret where the composition began; the typed result goes in there.
      if (lp & GCS_RESULTSTR) {
        const LRESULT r = WindowSubclass::CallBase(base, hwnd, msg, wp, (lp & ~kResultFlags) | GCS_COMPSTR);
        TypeComposedText(hwnd);
        return r;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      if (msg == WM_SETFOCUS)
        if (TFormSite* form = ParentForm(this)) form->ControlFocused(this);
      const LRESULT r = WindowSubclass::CallBase(base, hwnd, msg, wp, lp);
      UpdateCapsLockWarning(true);
      return r;
    }
    case WM_KEYUP:
      // Caps Lock toggles as its key goes down (above); its release looks again, for a
      // system that tells the toggle late, but brings back no balloon the user dismissed.
      if (wp == VK_CAPITAL) UpdateCapsLockWarning(false);
      break;
    case WM_GETOBJECT:
      // The box's own object, named after its label (the labels have no windows the
      // system could find).
      if (static_cast<LONG>(static_cast<DWORD>(lp)) == OBJID_CLIENT)
        if (TFormSite* form = ParentForm(this))
          if (LRESULT answer = form->AnswerAccessibleObject(this, wp)) return answer;
      break;
    default:
      break;
  }
  return WindowSubclass::CallBase(base, hwnd, msg, wp, lp);
}

bool TRzEdit::FilterChar(wchar_t& ch) {
  if (!OnKeyPress) return true;
  std::string bytes = SystemTextFromWide(&ch, 1);
  bool changed = false;
  for (char& b : bytes) {
    char key = b;
    OnKeyPress(this, key);
    if (key == 0) {
      SecureWipe(bytes);
      return false;
    }
    if (key != b) {
      b = key;
      changed = true;
    }
  }
  if (changed) {
    WideText replaced = WideFromSystemText(bytes);
    if (WideLength(replaced) == 1) ch = replaced[0];
    SecureWipe(replaced);
  }
  SecureWipe(bytes);
  return true;
}

std::vector<wchar_t> TRzEdit::CompositionResult(HWND hwnd) const {
  WideText text;
  ImeContext imc(hwnd);
  if (!imc.get()) return text;
  const LONG bytes = ImmGetCompositionStringW(imc.get(), GCS_RESULTSTR, nullptr, 0);
  if (bytes <= 0) return text;
  text.resize(static_cast<size_t>(bytes) / sizeof(wchar_t));
  const LONG got = ImmGetCompositionStringW(imc.get(), GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
  text.resize(got > 0 ? static_cast<size_t>(got) / sizeof(wchar_t) : 0);
  return text;
}

void TRzEdit::TypeComposedText(HWND hwnd) {
  WideText result = CompositionResult(hwnd);
  for (wchar_t ch : result) {
    if (ch == 0) break;
    // The same path as a typed character: the filter, then the box's own insertion.
    WindowMessage(hwnd, WM_CHAR, ch, 1);
    if (!IsWindow(hwnd)) break;  // a handler may have ended the window
  }
  SecureWipe(result);
}

void TRzEdit::OverwriteWindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  // One character at a time, each replaced by filler where it lies: the box keeps its
  // buffer (same length), and whatever it copies of a replaced selection is one character,
  // never the text. Without undo it keeps no copy of what it replaced.
  const wchar_t filler[] = {L'\x2022', L'\0'};
  for (int i = 0; i < length; ++i) {
    SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(i), static_cast<LPARAM>(i + 1));
    SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(filler));
  }
  SendMessageW(hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

bool TRzEdit::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  static const char* const kIgnoredProperties[] = {"AutoSize", "AutoSelect", "Ctl3D", "ParentCtl3D", "FrameVisible",
                                                   "FrameHotTrack", "ReadOnlyColorOnFocus", "HideSelection",
                                                   "ImeName", "FrameStyle", "FrameHotStyle", "FrameSides", "Color",
                                                   "FocusColor", "DisabledColor", "FrameColor", "FrameHotColor", "BorderStyle"};
  if (name == "Text") {
    SetText(value.AsString());
  } else if (name == "MaxLength") {
    SetMaxLength(value.AsInt());
  } else if (name == "PasswordChar") {
    const std::string& s = value.AsString();
    if (s.size() > 1) throw EDesignError("PasswordChar is one character");
    SetPasswordChar(s.empty() ? '\0' : s[0]);
  } else if (name == "OnKeyDown") {
    OnKeyDown = reader.KeyHandler(value.AsIdent());
  } else if (name == "OnKeyPress") {
    OnKeyPress = reader.KeyPressHandler(value.AsIdent());
  } else if (IsIgnoredProperty(name, kIgnoredProperties, sizeof kIgnoredProperties / sizeof *kIgnoredProperties)) {
    // Frame and colour settings of the original box: the platform's sunken border serves.
  } else {
    return TWinControl::ReadProperty(name, value, reader);
  }
  return true;
}

}  // namespace forms
