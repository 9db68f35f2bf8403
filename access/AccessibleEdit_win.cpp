// The named object of an edit box: the system's own object, with the name of the box's
// label and nothing of a password box's text.
#include "access/AccessibleObjects_win.h"
#include "base/ComRef.h"

namespace forms {

using accimpl::ChildOf;
using accimpl::Guarded;
using accimpl::ReturnText;

namespace {

// The system's object of an edit box with the name of its label, since the labels are
// windowless and the system cannot find them. A protected (password) box never gives its
// text: no value, and nothing the system might derive from the text.
class EditAccessible final : public accimpl::AccessibleObject {
 public:
  // Takes over the reference on `inner`.
  EditAccessible(AccessibleTree* tree, IAccessible* inner, HWND edit, WideText name, bool isProtected)
      : tree_(base::ComRef<AccessibleTree>::Share(tree)), inner_(inner), edit_(edit), name_(std::move(name)),
        protected_(isProtected) {}

  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = edit_;
    return IsWindow(edit_) ? S_OK : RPC_E_DISCONNECTED;
  }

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
    if (HasText(name_) || protected_) return ReturnText(name_, out);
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
  ~EditAccessible() override { tree_->Unregister(this); }
  // Until the form's window goes (its box goes with it, and a later window may reuse the
  // handle).
  bool Alive() const {
    return tree_->Connected() && IsWindow(edit_);
  }

  base::ComRef<AccessibleTree> tree_;
  base::ComRef<IAccessible> inner_;
  HWND edit_;
  WideText name_;
  bool protected_;
};

}  // namespace

// The named object of an edit box, made on the calling thread (the system's object asks
// the box itself for what it needs).
HRESULT MakeEditObject(AccessibleTree* tree, const EditObjectFacts& edit, REFIID riid, void** out) {
  *out = nullptr;
  base::ComRef<IAccessible> inner;
  HRESULT hr = Api().CreateStdAccessibleObject(edit.window, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(inner.put()));
  if (FAILED(hr)) return hr;
  base::ComRef<EditAccessible> wrapper;
  hr = Guarded([&] {
    wrapper.reset(new EditAccessible(tree, inner.get(), edit.window, edit.name, edit.isProtected));
    inner.release();  // the wrapper's now
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  // Registered, so that the window's end cuts it off from whoever holds it then.
  return tree->Register(wrapper.get()) ? wrapper->QueryInterface(riid, out) : RPC_E_DISCONNECTED;
}

}  // namespace forms
