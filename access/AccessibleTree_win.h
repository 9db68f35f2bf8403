// The snapshot a form's accessible objects answer from (Microsoft Active Accessibility):
// what the form lists of its controls, published on the form's thread. Windows-only.
//
// Threads: the objects may be called on any thread (through COM proxies, or directly by a
// client in the same apartment), also while the form's thread is busy, for example in a
// blocking request. So they never touch a control: the form publishes a snapshot of what
// they answer from (AccessibleTree) on its own thread, and the actions they are asked for
// are posted to the form's window, which runs them as its own input.
#pragma once

#include <windows.h>

#include <vector>

#include "access/AccessibleRole.h"
#include "access/AccessibleText.h"
#include "base/ThreadState_win.h"

namespace forms {

namespace accimpl {
class AccessibleObject;
}

using base::LockScope;

// One listed control, as published by the form.
struct AccessibleEntry {
  const void* control = nullptr;  // the form's control, for identity only: never followed
  TAccessibleRole role = arNone;
  WideText name;
  DWORD state = 0;   // STATE_SYSTEM_* flags
  RECT bounds{};     // in the form's client coordinates
  HWND window = nullptr;  // the control's own window (edit boxes), else null
  int z = 0;         // hit-testing order: higher lies above
};

// What making an edit box's object takes, copied out of the box's snapshot entry: the
// snapshot's lock is not held while the object is made.
struct EditObjectFacts {
  HWND window = nullptr;
  WideText name;
  bool isProtected = false;
  void Take(const AccessibleEntry& entry);
};

// The snapshot the accessible objects answer from; shared by the form and every object
// handed out, reference-counted. Written on the form's thread only.
class AccessibleTree {
 public:
  explicit AccessibleTree(HWND form);
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;
  void AddRef();
  void Release();

  HWND Window() const { return window_; }
  // Replaces the snapshot; raises the state and name change events of the listed
  // windowless controls that changed since the last one.
  void Publish(WideText dialogName, DWORD dialogState, std::vector<AccessibleEntry> entries);
  // The window is going: every later question is answered with an error, and no object is
  // registered any more.
  void Disconnect();

  // The objects handed out besides the form's (the boxes'), so that they can be cut off when
  // the window goes, whoever holds them. An object registers when it is made (false once
  // disconnected or out of memory: it must not be handed out then) and leaves when it goes.
  bool Register(accimpl::AccessibleObject* object);
  void Unregister(accimpl::AccessibleObject* object);
  // The registered objects still alive, each with a reference for the caller.
  std::vector<accimpl::AccessibleObject*> Registered();

  // False once the window went (Disconnect).
  bool Connected() const {
    return Read([](const WideText&, DWORD, const std::vector<AccessibleEntry>&) {});
  }

  // Runs `read` on the snapshot under the lock; false (and no call) once disconnected.
  // `read` must not wait on anything (no sent messages, no COM calls) while it runs.
  template <class F>
  bool Read(F&& read) const {
    LockScope held(lock_, LockScope::kShared);
    if (connected_) read(name_, state_, entries_);
    return connected_;
  }

 private:
  ~AccessibleTree() = default;
  volatile LONG refs_ = 1;
  HWND window_;
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  bool connected_ = true;
  bool published_ = false;  // a snapshot was published before: changes raise events
  WideText name_;
  DWORD state_ = 0;
  std::vector<AccessibleEntry> entries_;
  std::vector<accimpl::AccessibleObject*> registered_;  // not owned: each leaves as it goes
};

// Message posted to the form for an action asked through accessibility: WPARAM one of
// kAccessibleDoDefault or kAccessibleTakeFocus, LPARAM the control (checked to be still
// one of the form's before anything is done).
constexpr UINT kAccessibleActionMessage = WM_APP + 0x2A1;
constexpr WPARAM kAccessibleDoDefault = 0, kAccessibleTakeFocus = 1;

}  // namespace forms
