// The accessible objects of a form and of its edit boxes, and the snapshot they answer from.
#include "Accessible_win.h"

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <new>

namespace forms {

namespace {

constexpr UINT kGbkCodePage = 936;

// Holds the snapshot's lock for writing, for one scope.
class WriteLock {
 public:
  explicit WriteLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~WriteLock() { ReleaseSRWLockExclusive(&lock_); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  SRWLOCK& lock_;
};

LONG RoleOf(TAccessibleRole role) {
  switch (role) {
    case arStaticText: return ROLE_SYSTEM_STATICTEXT;
    case arPushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case arLink: return ROLE_SYSTEM_LINK;
    case arEditText: return ROLE_SYSTEM_TEXT;
    case arNone: break;
  }
  return ROLE_SYSTEM_CLIENT;
}

// The verbs of the default actions, in the words Chinese Windows uses for them.
const wchar_t* DefaultActionOf(TAccessibleRole role) {
  switch (role) {
    case arPushButton: return L"\x6309\x4E0B";  // 按下
    case arLink: return L"\x8DF3\x8F6C";        // 跳转
    default: return nullptr;
  }
}

bool IsChineseChar(wchar_t c) { return c >= 0x2E80; }

// A BSTR of NUL-terminated text; null (and S_FALSE) for empty text.
HRESULT ReturnText(const WideText& text, BSTR* out) {
  if (text.empty() || text[0] == L'\0') return S_FALSE;
  *out = SysAllocString(text.data());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The child a VARIANT names: 0 the object itself, 1.. a listed control, -1 nothing valid.
LONG ChildOf(const VARIANT& v) {
  if (v.vt == VT_I4) return v.lVal;
  if (v.vt == VT_EMPTY) return CHILDID_SELF;
  return -1;
}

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

// ---- the edit box's object ------------------------------------------------------------

// The system's object of an edit box with the name of its label, since the labels are
// windowless and the system cannot find them. A protected (password) box never gives its
// text: no value, and nothing the system might derive from the text.
class EditAccessible final : public IAccessible, public IOleWindow {
 public:
  // Takes over the reference on `inner`.
  EditAccessible(IAccessible* inner, HWND edit, WideText name, bool isProtected)
      : inner_(inner), edit_(edit), name_(std::move(name)), protected_(isProtected) {}

  // The reference count owns the object, as everywhere in COM.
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

  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = edit_;
    return IsWindow(edit_) ? S_OK : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  STDMETHODIMP get_accParent(IDispatch** out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accParent(out);
  }
  STDMETHODIMP get_accChildCount(LONG* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accChildCount(out);
  }
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accChild(child, out);
  }
  STDMETHODIMP get_accName(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return RPC_E_DISCONNECTED;
    if (ChildOf(child) != CHILDID_SELF) return E_INVALIDARG;
    if (name_.size() > 1 || protected_) return ReturnText(name_, out);
    return inner_->get_accName(child, out);
  }
  STDMETHODIMP get_accValue(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return RPC_E_DISCONNECTED;
    if (protected_) return E_ACCESSDENIED;
    return inner_->get_accValue(child, out);
  }
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return RPC_E_DISCONNECTED;
    if (protected_) return DISP_E_MEMBERNOTFOUND;
    return inner_->get_accDescription(child, out);
  }
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accRole(child, out);
  }
  STDMETHODIMP get_accState(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    if (!Alive()) return RPC_E_DISCONNECTED;
    HRESULT hr = inner_->get_accState(child, out);
    if (SUCCEEDED(hr) && protected_ && out->vt == VT_I4 && ChildOf(child) == CHILDID_SELF)
      out->lVal |= STATE_SYSTEM_PROTECTED;
    return hr;
  }
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Alive()) return RPC_E_DISCONNECTED;
    if (protected_) return DISP_E_MEMBERNOTFOUND;
    return inner_->get_accHelp(child, out);
  }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accHelpTopic(file, child, topic);
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accKeyboardShortcut(child, out);
  }
  STDMETHODIMP get_accFocus(VARIANT* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accFocus(out);
  }
  STDMETHODIMP get_accSelection(VARIANT* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accSelection(out);
  }
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->get_accDefaultAction(child, out);
  }
  STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->accSelect(flags, child);
  }
  STDMETHODIMP accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->accLocation(x, y, w, h, child);
  }
  STDMETHODIMP accNavigate(LONG dir, VARIANT start, VARIANT* end) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->accNavigate(dir, start, end);
  }
  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* out) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->accHitTest(x, y, out);
  }
  STDMETHODIMP accDoDefaultAction(VARIANT child) override {
    if (!Alive()) return RPC_E_DISCONNECTED;
    return inner_->accDoDefaultAction(child);
  }
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~EditAccessible() { inner_->Release(); }
  bool Alive() const { return IsWindow(edit_) != FALSE; }

  volatile LONG refs_ = 1;
  IAccessible* inner_;
  HWND edit_;
  WideText name_;
  bool protected_;
};

// The named object of an edit box, made on the calling thread (the system's object asks
// the box itself for what it needs).
HRESULT MakeEditObject(HWND edit, const WideText& name, bool isProtected, REFIID riid, void** out) {
  *out = nullptr;
  IAccessible* inner = nullptr;
  HRESULT hr = CreateStdAccessibleObject(edit, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&inner));
  if (FAILED(hr)) return hr;
  EditAccessible* wrapper = nullptr;
  hr = Guarded([&] {
    wrapper = new EditAccessible(inner, edit, name, isProtected);
    return S_OK;
  });
  if (FAILED(hr)) {
    inner->Release();
    return hr;
  }
  hr = wrapper->QueryInterface(riid, out);
  wrapper->Release();
  return hr;
}

// ---- the form's object ----------------------------------------------------------------

// The form's client object: a dialog named after the form, whose children are the listed
// controls in reading order (child ids 1..n). Windowless controls are simple elements;
// edit boxes are objects of their own.
class FormAccessible final : public IAccessible, public IOleWindow {
 public:
  explicit FormAccessible(AccessibleTree* tree) : tree_(tree) { tree_->AddRef(); }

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

  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = tree_->Window();
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  STDMETHODIMP get_accParent(IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Connected()) return RPC_E_DISCONNECTED;
    // The system's window object; made here rather than asked of the window, whose thread
    // may be busy.
    return CreateStdAccessibleObject(tree_->Window(), OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(out));
  }

  STDMETHODIMP get_accChildCount(LONG* out) override {
    if (!out) return E_POINTER;
    return Read([&](const Snapshot& s) {
      *out = static_cast<LONG>(s.entries.size());
      return S_OK;
    });
  }

  STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    EditCopy edit;
    HRESULT hr = Read([&](const Snapshot& s) {
      const AccessibleEntry* e = s.Entry(ChildOf(child));
      if (!e) return E_INVALIDARG;
      if (!e->window) return S_FALSE;  // a simple element: the caller asks us about it
      edit.Take(*e);
      return S_OK;
    });
    if (hr != S_OK) return hr;
    return edit.Make(__uuidof(IDispatch), reinterpret_cast<void**>(out));
  }

  STDMETHODIMP get_accName(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      if (id == CHILDID_SELF) return ReturnText(s.name, out);
      const AccessibleEntry* e = s.Entry(id);
      return e ? ReturnText(e->name, out) : E_INVALIDARG;
    });
  }

  // No listed control has a value here; a box's text is its own object's business.
  STDMETHODIMP get_accValue(VARIANT child, BSTR* out) override { return NoText(child, out); }
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* out) override { return NoText(child, out); }
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* out) override { return NoText(child, out); }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* out) override { return NoText(child, out); }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return Connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
  }

  STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      LONG role;
      if (id == CHILDID_SELF) {
        role = ROLE_SYSTEM_DIALOG;
      } else if (const AccessibleEntry* e = s.Entry(id)) {
        role = RoleOf(e->role);
      } else {
        return E_INVALIDARG;
      }
      out->vt = VT_I4;
      out->lVal = role;
      return S_OK;
    });
  }

  STDMETHODIMP get_accState(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      DWORD state;
      if (id == CHILDID_SELF) {
        state = s.state;
      } else if (const AccessibleEntry* e = s.Entry(id)) {
        state = e->state;
      } else {
        return E_INVALIDARG;
      }
      out->vt = VT_I4;
      out->lVal = static_cast<LONG>(state);
      return S_OK;
    });
  }

  STDMETHODIMP get_accFocus(VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    LONG focused = 0;
    HRESULT hr = Read([&](const Snapshot& s) {
      for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].state & STATE_SYSTEM_FOCUSED) focused = static_cast<LONG>(i + 1);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    if (focused == 0) return S_FALSE;
    return ChildResult(focused, out);
  }

  STDMETHODIMP get_accSelection(VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    return Connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
  }

  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      if (id == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
      const AccessibleEntry* e = s.Entry(id);
      if (!e) return E_INVALIDARG;
      const wchar_t* verb = DefaultActionOf(e->role);
      if (!verb) return DISP_E_MEMBERNOTFOUND;
      *out = SysAllocString(verb);
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }

  STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
    return Read([&](const Snapshot& s) {
      const AccessibleEntry* e = s.Entry(ChildOf(child));
      if (!e) return E_INVALIDARG;
      if (flags != SELFLAG_TAKEFOCUS || !(e->state & STATE_SYSTEM_FOCUSABLE)) return DISP_E_MEMBERNOTFOUND;
      if ((e->state | s.state) & STATE_SYSTEM_UNAVAILABLE) return E_FAIL;
      return Post(kAccessibleTakeFocus, *e);
    });
  }

  STDMETHODIMP accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
    if (!x || !y || !w || !h) return E_POINTER;
    *x = *y = *w = *h = 0;
    RECT r{};
    HRESULT hr = Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      if (id == CHILDID_SELF) {
        if (!GetClientRect(tree_->Window(), &r)) return E_FAIL;
        return S_OK;
      }
      const AccessibleEntry* e = s.Entry(id);
      if (!e) return E_INVALIDARG;
      r = e->bounds;
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    POINT origin{0, 0};
    if (!ClientToScreen(tree_->Window(), &origin)) return RPC_E_DISCONNECTED;
    *x = r.left + origin.x;
    *y = r.top + origin.y;
    *w = r.right - r.left;
    *h = r.bottom - r.top;
    return S_OK;
  }

  STDMETHODIMP accNavigate(LONG dir, VARIANT start, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    LONG target = 0;
    HRESULT hr = Read([&](const Snapshot& s) {
      const LONG id = ChildOf(start);
      const LONG count = static_cast<LONG>(s.entries.size());
      if (id < 0 || id > count) return E_INVALIDARG;
      switch (dir) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
          if (id != CHILDID_SELF) return E_INVALIDARG;  // simple elements have no children
          target = count == 0 ? 0 : (dir == NAVDIR_FIRSTCHILD ? 1 : count);
          return S_OK;
        case NAVDIR_NEXT:
        case NAVDIR_PREVIOUS:
          // The dialog's own siblings are its parent's to tell.
          if (id == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
          target = dir == NAVDIR_NEXT ? id + 1 : id - 1;
          if (target > count) target = 0;
          return S_OK;
        default:
          return DISP_E_MEMBERNOTFOUND;
      }
    });
    if (hr != S_OK) return hr;
    if (target == 0) return S_FALSE;
    return ChildResult(target, out);
  }

  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* out) override {
    if (!out) return E_POINTER;
    VariantInit(out);
    POINT p{x, y};
    RECT client{};
    if (!ScreenToClient(tree_->Window(), &p) || !GetClientRect(tree_->Window(), &client))
      return Connected() ? E_FAIL : RPC_E_DISCONNECTED;
    if (!PtInRect(&client, p)) return Connected() ? S_FALSE : RPC_E_DISCONNECTED;
    LONG hit = 0;
    HRESULT hr = Read([&](const Snapshot& s) {
      int topZ = -1;
      for (size_t i = 0; i < s.entries.size(); ++i) {
        const AccessibleEntry& e = s.entries[i];
        if (e.z > topZ && PtInRect(&e.bounds, p)) {
          topZ = e.z;
          hit = static_cast<LONG>(i + 1);
        }
      }
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    if (hit == 0) {
      out->vt = VT_I4;
      out->lVal = CHILDID_SELF;
      return S_OK;
    }
    return ChildResult(hit, out);
  }

  STDMETHODIMP accDoDefaultAction(VARIANT child) override {
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      if (id == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
      const AccessibleEntry* e = s.Entry(id);
      if (!e) return E_INVALIDARG;
      if (!DefaultActionOf(e->role)) return DISP_E_MEMBERNOTFOUND;
      // A disabled control does nothing, nor does any while the dialog is disabled (under
      // a message box of its own), where no click could reach it.
      if ((e->state | s.state) & STATE_SYSTEM_UNAVAILABLE) return E_FAIL;
      // Run as the window's own input: the caller is not held while the action (a login
      // request, the companion's dialog) runs, and the control may be gone by then.
      return Post(kAccessibleDoDefault, *e);
    });
  }

  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  struct Snapshot {
    const WideText& name;
    DWORD state;
    const std::vector<AccessibleEntry>& entries;
    const AccessibleEntry* Entry(LONG id) const {
      if (id < 1 || static_cast<size_t>(id) > entries.size()) return nullptr;
      return &entries[static_cast<size_t>(id) - 1];
    }
  };

  // What making an edit box's object needs, copied out of the snapshot.
  struct EditCopy {
    HWND window = nullptr;
    WideText name;
    bool isProtected = false;
    void Take(const AccessibleEntry& e) {
      window = e.window;
      name = e.name;
      isProtected = (e.state & STATE_SYSTEM_PROTECTED) != 0;
    }
    HRESULT Make(REFIID riid, void** out) const { return MakeEditObject(window, name, isProtected, riid, out); }
  };

  ~FormAccessible() { tree_->Release(); }

  bool Connected() const {
    return tree_->Read([](const WideText&, DWORD, const std::vector<AccessibleEntry>&) {});
  }

  // Runs `f` on the snapshot; RPC_E_DISCONNECTED once the window went.
  template <class F>
  HRESULT Read(F&& f) const {
    return Guarded([&] {
      HRESULT hr = E_FAIL;
      const bool connected = tree_->Read(
          [&](const WideText& name, DWORD state, const std::vector<AccessibleEntry>& entries) {
            hr = f(Snapshot{name, state, entries});
          });
      return connected ? hr : RPC_E_DISCONNECTED;
    });
  }

  HRESULT NoText(VARIANT child, BSTR* out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      return id == CHILDID_SELF || s.Entry(id) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    });
  }

  // A child as a VARIANT: its own object for an edit box, else its id.
  HRESULT ChildResult(LONG id, VARIANT* out) const {
    EditCopy edit;
    HRESULT hr = Read([&](const Snapshot& s) {
      const AccessibleEntry* e = s.Entry(id);
      if (!e) return E_INVALIDARG;
      if (e->window) edit.Take(*e);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    if (edit.window) {
      IDispatch* object = nullptr;
      if (SUCCEEDED(Guarded([&] { return edit.Make(__uuidof(IDispatch), reinterpret_cast<void**>(&object)); }))) {
        out->vt = VT_DISPATCH;
        out->pdispVal = object;
        return S_OK;
      }
    }
    out->vt = VT_I4;
    out->lVal = id;
    return S_OK;
  }

  HRESULT Post(WPARAM what, const AccessibleEntry& e) const {
    const LPARAM which = reinterpret_cast<LPARAM>(e.control);
    return PostMessageW(tree_->Window(), kAccessibleActionMessage, what, which) ? S_OK : E_FAIL;
  }

  volatile LONG refs_ = 1;
  AccessibleTree* tree_;
};

}  // namespace

// ---- texts ------------------------------------------------------------------------------

WideText WideFromGbk(const std::string& text) {
  const int n = text.empty() ? 0
                             : MultiByteToWideChar(kGbkCodePage, 0, text.data(), static_cast<int>(text.size()),
                                                   nullptr, 0);
  WideText wide(static_cast<size_t>(std::max(n, 0)) + 1, L'\0');
  if (n > 0) MultiByteToWideChar(kGbkCodePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

WideText NameFromLabel(const WideText& label) {
  size_t n = 0;
  while (n < label.size() && label[n] != L'\0') ++n;
  WideText name;
  name.reserve(n + 1);
  for (size_t i = 0; i < n; ++i) {
    if (label[i] == L' ') {
      size_t next = i;
      while (next < n && label[next] == L' ') ++next;
      const bool padding = !name.empty() && IsChineseChar(name.back()) && next < n && IsChineseChar(label[next]);
      if (padding || name.empty()) {
        i = next - 1;
        continue;
      }
    }
    name.push_back(label[i]);
  }
  while (!name.empty() && (name.back() == L' ' || name.back() == L':' || name.back() == 0xFF1A)) name.pop_back();
  name.push_back(L'\0');
  return name;
}

// ---- AccessibleTree ---------------------------------------------------------------------

AccessibleTree::AccessibleTree(HWND form) : window_(form) {}

void AccessibleTree::AddRef() { InterlockedIncrement(&refs_); }

void AccessibleTree::Release() {
  if (InterlockedDecrement(&refs_) == 0) delete this;
}

void AccessibleTree::Publish(WideText dialogName, DWORD dialogState, std::vector<AccessibleEntry> entries) {
  struct Change {
    DWORD event;
    LONG child;
  };
  std::vector<Change> changes;
  changes.reserve(entries.size() * 2);  // nothing allocates under the lock
  {
    WriteLock lock(lock_);
    if (!connected_) return;
    // Windowless controls only: a box's own window raises its own events.
    if (published_) {
      for (size_t i = 0; i < entries.size(); ++i) {
        const AccessibleEntry& now = entries[i];
        if (now.window) continue;
        auto before = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const AccessibleEntry& e) { return e.control == now.control; });
        if (before == entries_.end()) continue;
        const LONG child = static_cast<LONG>(i + 1);
        if (before->state != now.state) changes.push_back({EVENT_OBJECT_STATECHANGE, child});
        if (before->name != now.name) changes.push_back({EVENT_OBJECT_NAMECHANGE, child});
      }
    }
    name_.swap(dialogName);
    state_ = dialogState;
    entries_.swap(entries);
    published_ = true;
  }
  // Outside the lock: an in-process hook may ask us at once.
  for (const Change& c : changes) NotifyWinEvent(c.event, window_, OBJID_CLIENT, c.child);
}

void AccessibleTree::Disconnect() {
  std::vector<AccessibleEntry> gone;
  WideText name;
  {
    WriteLock lock(lock_);
    connected_ = false;
    entries_.swap(gone);
    name_.swap(name);
  }
}

// ---- AccessibleHost ---------------------------------------------------------------------

namespace {
using MtaUsageFn = HRESULT(WINAPI*)(HANDLE*);
using MtaReleaseFn = HRESULT(WINAPI*)(HANDLE);

FARPROC Ole32Entry(const char* name) {
  HMODULE ole = GetModuleHandleW(L"ole32.dll");
  return ole ? GetProcAddress(ole, name) : nullptr;
}

// How long the window's thread waits for the object to be made ready on a pool thread.
constexpr DWORD kMarshalWaitMs = 5000;

// One object made ready for a client on a pool thread. The waiting and the working side
// share it by a count: whichever is done last frees it, so a wait that gave up is safe.
class MtaJob {
 public:
  MtaJob(IAccessible* object, WPARAM wp) : object_(object), wp_(wp), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    object_->AddRef();
  }
  bool Ready() const { return done_ != nullptr; }
  bool Wait() const { return WaitForSingleObject(done_, kMarshalWaitMs) == WAIT_OBJECT_0; }
  LRESULT Result() const { return result_; }
  void Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
  }

  static DWORD WINAPI Run(void* param) {
    auto* job = static_cast<MtaJob*>(param);
    // A pool thread without an apartment of its own belongs to the multithreaded one.
    job->result_ = LresultFromObject(__uuidof(IAccessible), job->wp_, job->object_);
    SetEvent(job->done_);
    job->Release();
    return 0;
  }

 private:
  ~MtaJob() {
    object_->Release();
    if (done_) CloseHandle(done_);
  }
  volatile LONG refs_ = 2;
  IAccessible* object_;
  WPARAM wp_;
  LRESULT result_ = 0;
  HANDLE done_;
};

}  // namespace

AccessibleHost::AccessibleHost(HWND form) : tree_(new AccessibleTree(form)) {}

AccessibleHost::~AccessibleHost() {
  // Clients may keep their references for as long as they like: from now on the objects
  // answer with an error, and remote clients are cut off by COM.
  tree_->Disconnect();
  if (form_object_) {
    CoDisconnectObject(form_object_, 0);
    form_object_->Release();
  }
  tree_->Release();
  if (mta_cookie_) {
    if (FARPROC f = Ole32Entry("CoDecrementMTAUsage"))
      reinterpret_cast<MtaReleaseFn>(reinterpret_cast<void*>(f))(mta_cookie_);
  }
  if (initialized_com_) CoUninitialize();
}

bool AccessibleHost::EnsureMta() {
  if (mta_cookie_) return true;
  // The multithreaded apartment, kept for the window's life without making the host's
  // thread join it.
  FARPROC f = Ole32Entry("CoIncrementMTAUsage");
  HANDLE cookie = nullptr;
  if (!f || FAILED(reinterpret_cast<MtaUsageFn>(reinterpret_cast<void*>(f))(&cookie)) || !cookie) return false;
  mta_cookie_ = cookie;
  return true;
}

LRESULT AccessibleHost::AnswerFromMta(IAccessible* object, WPARAM wp) {
  // Made ready in the multithreaded apartment, the object is answered on COM's threads,
  // also while this thread cannot take messages (the GUI thread is often in a
  // single-threaded apartment, whose objects are answered by its message loop only).
  if (!EnsureMta()) return 0;
  MtaJob* job = nullptr;
  try {
    job = new MtaJob(object, wp);
  } catch (...) {
    return 0;
  }
  if (!job->Ready() || !QueueUserWorkItem(&MtaJob::Run, job, WT_EXECUTEDEFAULT)) {
    job->Release();
    job->Release();
    return 0;
  }
  const bool done = job->Wait();
  const LRESULT result = done ? job->Result() : 0;
  job->Release();
  return result < 0 ? 0 : result;
}

LRESULT AccessibleHost::Answer(IAccessible* object, WPARAM wp) {
  LRESULT result = LresultFromObject(__uuidof(IAccessible), wp, object);
  if (result == static_cast<LRESULT>(static_cast<HRESULT>(CO_E_NOTINITIALIZED)) && !initialized_com_ &&
      SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    // No apartment at all: a single-threaded one for the window's life.
    initialized_com_ = true;
    result = LresultFromObject(__uuidof(IAccessible), wp, object);
  }
  return result < 0 ? 0 : result;  // a failure: let the system answer instead
}

LRESULT AccessibleHost::AnswerForm(WPARAM wp) {
  if (!form_object_) {
    form_object_ = new (std::nothrow) FormAccessible(tree_);
    if (!form_object_) return 0;
  }
  if (LRESULT result = AnswerFromMta(form_object_, wp)) return result;
  return Answer(form_object_, wp);
}

LRESULT AccessibleHost::AnswerEdit(HWND edit, WPARAM wp, const WideText& name, bool isProtected) {
  // The system's object of the box asks the box itself, so it is answered on the window's
  // thread in any case: the thread's own apartment serves.
  IAccessible* object = nullptr;
  if (FAILED(MakeEditObject(edit, name, isProtected, __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
    return 0;
  const LRESULT result = Answer(object, wp);
  object->Release();
  return result;
}

}  // namespace forms
