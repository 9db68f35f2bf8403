// The COM objects behind a form's accessibility, and what they share: the form's client
// object over a snapshot, and the named wrapper of an edit box's system object. Internal to
// the toolkit (AccessibleHost_win.cpp hands them out). Windows-only.
#pragma once

#include <ole2.h>
#include <oleacc.h>

#include <new>

#include "access/AccessibleApi_win.h"
#include "access/AccessibleTree_win.h"

namespace forms {

// The form's client object over `tree` (one reference of the caller's); null when out of
// memory.
IAccessible* MakeFormObject(AccessibleTree* tree);
// The system's object of an edit box, carrying `name`, refusing the text of a protected
// box; made on the calling thread and registered with `tree` (RPC_E_DISCONNECTED once the
// window went).
HRESULT MakeEditObject(AccessibleTree* tree, const EditObjectFacts& edit, REFIID riid, void** out);

namespace accimpl {

// A BSTR of NUL-terminated text; null (and S_FALSE) for empty text.
inline HRESULT ReturnText(const WideText& text, BSTR* out) {
  if (text.empty() || text[0] == L'\0') return S_FALSE;
  *out = Api().SysAllocString(text.data());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The child a VARIANT names: 0 the object itself, 1.. a listed control, -1 nothing valid.
inline LONG ChildOf(const VARIANT& v) {
  if (v.vt == VT_I4) return v.lVal;
  if (v.vt == VT_EMPTY) return CHILDID_SELF;
  return -1;
}

// An empty VARIANT (what VariantInit does).
inline void Empty(VARIANT* v) { v->vt = VT_EMPTY; }

// Runs a COM method's body: no C++ exception may reach the caller.
template <class F>
HRESULT Guarded(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// What every accessible object of the toolkit answers alike: its interfaces (IAccessible with
// IDispatch, and IOleWindow), the reference count that owns it, as everywhere in COM, and no
// type information. The object starts with the one reference of its maker.
class AccessibleObject : public IAccessible, public IOleWindow {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (riid == __uuidof(IOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // A reference, unless the last one is already gone (the object is on its way out).
  bool AddRefIfAlive() {
    for (LONG n = refs_; n > 0; n = refs_)
      if (InterlockedCompareExchange(&refs_, n + 1, n) == n) return true;
    return false;
  }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 protected:
  virtual ~AccessibleObject() = default;

 private:
  volatile LONG refs_ = 1;
};

}  // namespace accimpl
}  // namespace forms
