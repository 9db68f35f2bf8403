// The form's client object: a dialog whose children are the form's listed controls,
// answered from the published snapshot on whatever thread COM calls it.
#include "access/AccessibleObjects_win.h"
#include "base/ComRef.h"

namespace forms {

using accimpl::ChildOf;
using accimpl::Guarded;
using accimpl::ReturnText;

namespace {

// Maps the toolkit's role to a system role constant; arNone and any value without a case fall
// through to ROLE_SYSTEM_CLIENT, so every entry reports some role.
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
  // Only push buttons and links have a verb. Null for every other role is what
  // get_accDefaultAction and accDoDefaultAction take as "no default action" and answer with
  // DISP_E_MEMBERNOTFOUND.
  switch (role) {
    case arPushButton: return L"\x6309\x4E0B";  // 按下
    case arLink: return L"\x8DF3\x8F6C";        // 跳转
    default: return nullptr;
  }
}

// The form's client object: a dialog named after the form, whose children are the listed
// controls in reading order (child ids 1..n). Windowless controls are simple elements;
// edit boxes are objects of their own.
class FormAccessible final : public accimpl::AccessibleObject {
 public:
  // Shares a reference on the tree, so the snapshot and its connection flag stay reachable for as
  // long as any client holds this object, even after the host has dropped its own reference.
  explicit FormAccessible(AccessibleTree* tree) : tree_(base::ComRef<AccessibleTree>::Share(tree)) {}

  // Answers with the form's handle without checking the connection, so IOleWindow keeps naming the
  // handle after the window went.
  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = tree_->Window();
    return S_OK;
  }

  STDMETHODIMP get_accParent(IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Checked before the handle is used: once disconnected, no new window object is made for a
    // handle that a later window may reuse.
    if (!Connected()) return RPC_E_DISCONNECTED;
    // The system's window object; made here rather than asked of the window, whose thread
    // may be busy.
    return Api().CreateStdAccessibleObject(tree_->Window(), OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(out));
  }

  STDMETHODIMP get_accChildCount(LONG* out) override {
    if (!out) return E_POINTER;
    // Child ids run 1..count over this vector, so a form with no listed controls reports 0 and has
    // no valid child id.
    return Read([&](const Snapshot& s) {
      *out = static_cast<LONG>(s.entries.size());
      return S_OK;
    });
  }

  STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The facts are taken out of the snapshot, so the box's object is made after the Read callback
    // has returned, not inside it.
    EditObjectFacts edit;
    HRESULT hr = Read([&](const Snapshot& s) {
      const AccessibleEntry* e = s.Entry(ChildOf(child));
      if (!e) return E_INVALIDARG;
      if (!e->window) return S_FALSE;  // a simple element: the caller asks us about it
      edit.Take(*e);
      return S_OK;
    });
    // S_FALSE and errors both stop here; only an entry with a window goes on to get an object of
    // its own.
    if (hr != S_OK) return hr;
    return MakeEditObject(tree_.get(), edit, __uuidof(IDispatch), reinterpret_cast<void**>(out));
  }

  STDMETHODIMP get_accName(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      // Empty text yields S_FALSE with a null BSTR through ReturnText, for the dialog as for a
      // control.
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
    // Neither the dialog nor any child has a help topic; the out parameters are cleared first even
    // for null-checked callers.
    return Connected() ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
  }

  STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    accimpl::Empty(out);
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      LONG role;
      if (id == CHILDID_SELF) {
        // The object itself is always a dialog, whatever the snapshot holds.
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
    accimpl::Empty(out);
    return Read([&](const Snapshot& s) {
      const LONG id = ChildOf(child);
      DWORD state;
      if (id == CHILDID_SELF) {
        // The dialog's state is the snapshot's own; a child's is its entry's bits passed on
        // unchanged.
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
    accimpl::Empty(out);
    LONG focused = 0;
    HRESULT hr = Read([&](const Snapshot& s) {
      // Every entry is scanned, so if more than one carries STATE_SYSTEM_FOCUSED the last one
      // wins; ids are index + 1, so a focused entries[2] is child 3.
      for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].state & STATE_SYSTEM_FOCUSED) focused = static_cast<LONG>(i + 1);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    if (focused == 0) return S_FALSE;
    // The id is resolved again by ChildResult, which hands back a box's own object or the plain
    // id.
    return ChildResult(focused, out);
  }

  STDMETHODIMP get_accSelection(VARIANT* out) override {
    if (!out) return E_POINTER;
    accimpl::Empty(out);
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
      *out = Api().SysAllocString(verb);
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }

  STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
    return Read([&](const Snapshot& s) {
      const AccessibleEntry* e = s.Entry(ChildOf(child));
      if (!e) return E_INVALIDARG;
      // Only SELFLAG_TAKEFOCUS on a focusable entry is served. The object itself (id 0) has no
      // entry and gets E_INVALIDARG from the check above.
      if (flags != SELFLAG_TAKEFOCUS || !(e->state & STATE_SYSTEM_FOCUSABLE)) return DISP_E_MEMBERNOTFOUND;
      if ((e->state | s.state) & STATE_SYSTEM_UNAVAILABLE) return E_FAIL;
      // S_OK only means the message was queued; the focus moves later, when the window's thread
      // handles it.
      return Post(kAccessibleTakeFocus, *e);
    });
  }

  STDMETHODIMP accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
    if (!x || !y || !w || !h) return E_POINTER;
    *x = *y = *w = *h = 0;
    // Both the client rectangle and an entry's bounds are in client coordinates, so one
    // ClientToScreen offset serves either: bounds {10,20,110,44} with origin (300,200) give x 310,
    // y 220, w 100, h 24.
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
    // A failed conversion is taken as the window being gone.
    if (!ClientToScreen(tree_->Window(), &origin)) return RPC_E_DISCONNECTED;
    *x = r.left + origin.x;
    *y = r.top + origin.y;
    *w = r.right - r.left;
    *h = r.bottom - r.top;
    return S_OK;
  }

  STDMETHODIMP accNavigate(LONG dir, VARIANT start, VARIANT* out) override {
    if (!out) return E_POINTER;
    accimpl::Empty(out);
    LONG target = 0;
    HRESULT hr = Read([&](const Snapshot& s) {
      const LONG id = ChildOf(start);
      const LONG count = static_cast<LONG>(s.entries.size());
      // Start may be the dialog (0) or any listed control; -1 from a VARIANT of another type fails
      // here too.
      if (id < 0 || id > count) return E_INVALIDARG;
      switch (dir) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
          if (id != CHILDID_SELF) return E_INVALIDARG;  // simple elements have no children
          // With five entries, first child is 1 and last is 5; with none the target stays 0 and
          // the caller gets S_FALSE.
          target = count == 0 ? 0 : (dir == NAVDIR_FIRSTCHILD ? 1 : count);
          return S_OK;
        case NAVDIR_NEXT:
        case NAVDIR_PREVIOUS:
          // The dialog's own siblings are its parent's to tell.
          if (id == CHILDID_SELF) return DISP_E_MEMBERNOTFOUND;
          target = dir == NAVDIR_NEXT ? id + 1 : id - 1;
          // With count 3, next of 3 gives 4, clamped to 0; previous of 1 gives 0. Both end as
          // S_FALSE below.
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
    accimpl::Empty(out);
    POINT p{x, y};
    RECT client{};
    // The point is converted once; if either call fails, a connected form answers E_FAIL.
    if (!ScreenToClient(tree_->Window(), &p) || !GetClientRect(tree_->Window(), &client))
      return Connected() ? E_FAIL : RPC_E_DISCONNECTED;
    // A point outside the client area belongs to someone else: S_FALSE with an empty VARIANT.
    if (!PtInRect(&client, p)) return Connected() ? S_FALSE : RPC_E_DISCONNECTED;
    LONG hit = 0;
    HRESULT hr = Read([&](const Snapshot& s) {
      int topZ = -1;
      for (size_t i = 0; i < s.entries.size(); ++i) {
        const AccessibleEntry& e = s.entries[i];
        // Among overlapping entries the highest z wins and an equal z keeps the earlier entry;
        // entries with z 0 and 2 both containing p give the z 2 one. Starting at -1, only entries
        // with z of 0 or more can be hit.
        if (e.z > topZ && PtInRect(&e.bounds, p)) {
          topZ = e.z;
          hit = static_cast<LONG>(i + 1);
        }
      }
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    // Inside the client area but over no control: the dialog itself.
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
  // Holds references into the tree's data, valid only during the Read callback. Entry turns a
  // 1-based child id into an entry; 0, negatives and ids past the end give null.
  struct Snapshot {
    const WideText& name;
    DWORD state;
    const std::vector<AccessibleEntry>& entries;
    const AccessibleEntry* Entry(LONG id) const {
      if (id < 1 || static_cast<size_t>(id) > entries.size()) return nullptr;
      return &entries[static_cast<size_t>(id) - 1];
    }
  };

  ~FormAccessible() override = default;

  bool Connected() const {
    return tree_->Connected();
  }

  // Runs `f` on the snapshot; RPC_E_DISCONNECTED once the window went.
  template <class F>
  HRESULT Read(F&& f) const {
    // hr starts as E_FAIL and is overwritten by f; a disconnected tree answers RPC_E_DISCONNECTED
    // whatever f set. Guarded turns a thrown bad_alloc into E_OUTOFMEMORY and anything else into
    // E_FAIL.
    return Guarded([&] {
      HRESULT hr = E_FAIL;
      const bool connected = tree_->Read(
          [&](const WideText& name, DWORD state, const std::vector<AccessibleEntry>& entries) {
            hr = f(Snapshot{name, state, entries});
          });
      return connected ? hr : RPC_E_DISCONNECTED;
    });
  }

  // Shared by the text getters nothing answers: the dialog or an existing child gets
  // DISP_E_MEMBERNOTFOUND, any other id E_INVALIDARG.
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
    EditObjectFacts edit;
    HRESULT hr = Read([&](const Snapshot& s) {
      const AccessibleEntry* e = s.Entry(id);
      if (!e) return E_INVALIDARG;
      if (e->window) edit.Take(*e);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    // If making the box's object fails, the child falls back to its plain id, so the caller still
    // gets it as a simple element.
    if (edit.window) {
      IDispatch* object = nullptr;
      if (SUCCEEDED(MakeEditObject(tree_.get(), edit, __uuidof(IDispatch), reinterpret_cast<void**>(&object)))) {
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
    // The control travels as the LPARAM and the action as the WPARAM; the window's handler
    // receives them only when it runs. Posting to a window that went fails and gives E_FAIL.
    const LPARAM which = reinterpret_cast<LPARAM>(e.control);
    return PostMessageW(tree_->Window(), kAccessibleActionMessage, what, which) ? S_OK : E_FAIL;
  }

  base::ComRef<AccessibleTree> tree_;
};

}  // namespace

// Non-throwing new gives null when out of memory; otherwise the object's one initial reference
// belongs to the caller.
IAccessible* MakeFormObject(AccessibleTree* tree) { return new (std::nothrow) FormAccessible(tree); }

}  // namespace forms
