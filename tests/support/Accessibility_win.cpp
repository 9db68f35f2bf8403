// A screen reader's questions, and the dialog's controls read through them.
#include "Accessibility.h"

#include "WinHarness.h"

namespace qztest {

// The VARIANT holds only a number and no reference, so callers pass it by value to the getters and
// never need to clear it.
VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::wstring TextOf(HRESULT hr, BSTR text) {
  std::wstring s;
  if (FAILED(hr)) {
    s = L"<failed>";
  } else if (!text) {
    s = L"<none>";
  } else {
    s.assign(text, SysStringLen(text));
  }
  if (text) SysFreeString(text);
  return s;
}

namespace {
// One text property, asked with its getter (get_accName, get_accValue, ...).
using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
// The pointer to a member lets the five text properties share one path, and TextOf takes ownership
// of the BSTR.
std::wstring Ask(IAccessible* a, LONG id, TextGetter getter) {
  BSTR b = nullptr;
  const HRESULT hr = (a->*getter)(Child(id), &b);
  return TextOf(hr, b);
}
}  // namespace

std::wstring Name(IAccessible* a, LONG id) { return Ask(a, id, &IAccessible::get_accName); }
std::wstring Value(IAccessible* a, LONG id) { return Ask(a, id, &IAccessible::get_accValue); }
std::wstring DefaultAction(IAccessible* a, LONG id) { return Ask(a, id, &IAccessible::get_accDefaultAction); }
std::wstring Description(IAccessible* a, LONG id) { return Ask(a, id, &IAccessible::get_accDescription); }
std::wstring Help(IAccessible* a, LONG id) { return Ask(a, id, &IAccessible::get_accHelp); }

// A failed call or a role that is not a number (not VT_I4) gives -1. Var clears whatever came
// back.
LONG Role(IAccessible* a, LONG id) {
  Var r;
  if (FAILED(a->get_accRole(Child(id), &r.v)) || r.v.vt != VT_I4) return -1;
  return r.v.lVal;
}

// Follows the same rule as Role: -1 unless the call succeeds with a VT_I4.
LONG State(IAccessible* a, LONG id) {
  Var s;
  if (FAILED(a->get_accState(Child(id), &s.v)) || s.v.vt != VT_I4) return -1;
  return s.v.lVal;
}

// accLocation gives left, top, width and height, and these become edges: x=10, y=20, w=30, h=5
// gives {10, 20, 40, 25}.
RECT Location(IAccessible* a, LONG id) {
  LONG x = 0, y = 0, w = 0, h = 0;
  if (FAILED(a->accLocation(&x, &y, &w, &h, Child(id)))) return RECT{-1, -1, -1, -1};
  return RECT{x, y, x + w, y + h};
}

// `result` receives the HRESULT whether or not the call succeeded.
ComRef<IAccessible> FromWindow(HWND hwnd, LONG objectId, HRESULT* result) {
  ComRef<IAccessible> a;
  HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(objectId), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(a.put()));
  if (result) *result = hr;
  return a;
}

// Only S_OK with a non-null IDispatch is queried. For a simple element get_accChild answers
// S_FALSE, and the result stays empty.
ComRef<IAccessible> ChildObject(IAccessible* parent, LONG id) {
  ComRef<IDispatch> d;
  ComRef<IAccessible> a;
  if (parent->get_accChild(Child(id), d.put()) == S_OK && d)
    d->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(a.put()));
  return a;
}

std::vector<DialogControl> ListDialogControls(HWND dialog) {
  // A thread already in an apartment keeps it (the call then fails and changes nothing).
  ComApartment apartment;
  std::vector<DialogControl> controls;
  ComRef<IAccessible> form = FromWindow(dialog, OBJID_CLIENT);
  LONG count = 0;
  // No client object, or a failed child count, gives an empty list.
  if (!form || FAILED(form->get_accChildCount(&count))) return controls;
  const RECT area = ClientRectOnScreen(dialog);
  for (LONG id = 1; id <= count; ++id) {
    // The boxes are objects of their own, but the dialog answers for each child by its id.
    const RECT at = Location(form.get(), id);
    // Screen bounds become client coordinates by subtracting the client origin: at {110, 220, 190,
    // 240} with the client area at (100, 200) gives {10, 20, 90, 40}.
    controls.push_back(DialogControl{
        Role(form.get(), id), Name(form.get(), id),
        RECT{at.left - area.left, at.top - area.top, at.right - area.left, at.bottom - area.top}});
  }
  return controls;
}

// Lists the controls afresh on each call. With duplicate names the first one in reading order
// wins.
RECT ControlRect(HWND dialog, const std::wstring& name) {
  for (const DialogControl& c : ListDialogControls(dialog))
    if (c.name == name) return c.bounds;
  return RECT{};
}

}  // namespace qztest
