// The dialog as a screen reader reads it (Microsoft Active Accessibility from a client's
// side): COM owners, the questions a reader asks, and the controls the dialog lists, which
// is also how tests find a control that has no window of its own (the image buttons, the
// links) by what it is instead of where the design put it. Windows-only.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "base/ComRef.h"

namespace qztest {

// ---- COM -------------------------------------------------------------------------------

// The calling thread in a single-threaded apartment, as a screen reader's is, for a scope.
class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool Ok() const { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};

// One reference on a COM object: the library's own owner.
template <class T>
using ComRef = base::ComRef<T>;

// A VARIANT cleared when it goes.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
};

// VARIANTs a call fills in a row (AccessibleChildren), cleared when they go, so an early
// return leaves no reference behind.
class VarArray {
 public:
  explicit VarArray(size_t count) : v_(count) {
    for (VARIANT& v : v_) VariantInit(&v);
  }
  ~VarArray() {
    for (VARIANT& v : v_) VariantClear(&v);
  }
  VarArray(const VarArray&) = delete;
  VarArray& operator=(const VarArray&) = delete;
  VARIANT* data() { return v_.data(); }
  VARIANT& operator[](size_t i) { return v_[i]; }

 private:
  std::vector<VARIANT> v_;
};

// A BSTR a call hands back, freed when it goes and before the next call fills it.
class Bstr {
 public:
  Bstr() = default;
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR* out() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  BSTR get() const { return b_; }

 private:
  BSTR b_ = nullptr;
};

// ---- what a reader asks ------------------------------------------------------------------

// The VARIANT naming child `id` (CHILDID_SELF: the object itself).
VARIANT Child(LONG id);

// A BSTR result as text, freeing it; "<failed>" marks a failure, "<none>" no text.
std::wstring TextOf(HRESULT hr, BSTR text);

std::wstring Name(IAccessible* a, LONG id = CHILDID_SELF);
std::wstring Value(IAccessible* a, LONG id = CHILDID_SELF);
std::wstring DefaultAction(IAccessible* a, LONG id = CHILDID_SELF);
std::wstring Description(IAccessible* a, LONG id = CHILDID_SELF);
std::wstring Help(IAccessible* a, LONG id = CHILDID_SELF);
// -1 when the object gives none.
LONG Role(IAccessible* a, LONG id = CHILDID_SELF);
LONG State(IAccessible* a, LONG id = CHILDID_SELF);
// On screen; {-1, -1, -1, -1} when the object gives none.
RECT Location(IAccessible* a, LONG id = CHILDID_SELF);

// AccessibleObjectFromWindow; `result` gets its HRESULT.
ComRef<IAccessible> FromWindow(HWND hwnd, LONG objectId, HRESULT* result = nullptr);
// A child that is an object of its own (null for a simple element).
ComRef<IAccessible> ChildObject(IAccessible* parent, LONG id);

// ---- the dialog's controls ----------------------------------------------------------------

// The names the dialog gives its controls (the boxes after the labels left of them).
namespace control {
inline constexpr wchar_t kCloseCross[] = L"\x5173\x95ED";                  // 关闭
inline constexpr wchar_t kUserNameBox[] = L"\x7528\x6237\x540D";           // 用户名
inline constexpr wchar_t kPasswordBox[] = L"\x5BC6\x7801";                 // 密码
inline constexpr wchar_t kRegisterLink[] = L"\x7528\x6237\x6CE8\x518C";    // 用户注册
inline constexpr wchar_t kPasswordLink[] = L"\x5FD8\x8BB0\x5BC6\x7801";    // 忘记密码
inline constexpr wchar_t kLoginButton[] = L"\x7528\x6237\x767B\x9646";     // 用户登陆
inline constexpr wchar_t kExitButton[] = L"\x9000\x51FA";                  // 退出
}  // namespace control

// One control as the dialog lists it: what it is and where, in the dialog's client area.
struct DialogControl {
  LONG role = -1;
  std::wstring name;
  RECT bounds{};
};

// Every control the dialog lists, in its reading order; empty when it answers no reader.
// Asks from the calling thread (in an apartment of its own for the call), so the dialog's
// thread must be running its message loop.
std::vector<DialogControl> ListDialogControls(HWND dialog);

// The client rectangle of the control named `name`; empty ({0, 0, 0, 0}) when none is
// listed by that name.
RECT ControlRect(HWND dialog, const std::wstring& name);

// The middle of a rectangle.
inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace qztest
