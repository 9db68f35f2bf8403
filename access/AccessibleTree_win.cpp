// The snapshot a form's accessible objects answer from: written under its lock on the
// form's thread, read under it on any.
#include "access/AccessibleTree_win.h"

#include <algorithm>

#include "access/AccessibleObjects_win.h"

namespace forms {

void EditObjectFacts::Take(const AccessibleEntry& entry) {
  window = entry.window;
  name = entry.name;
  isProtected = (entry.state & STATE_SYSTEM_PROTECTED) != 0;
}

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
    LockScope lock(lock_, LockScope::kExclusive);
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
    LockScope lock(lock_, LockScope::kExclusive);
    connected_ = false;
    entries_.swap(gone);
    name_.swap(name);
  }
}

bool AccessibleTree::Register(accimpl::AccessibleObject* object) {
  LockScope lock(lock_, LockScope::kExclusive);
  if (!connected_) return false;
  try {
    registered_.push_back(object);
  } catch (...) {
    return false;
  }
  return true;
}

void AccessibleTree::Unregister(accimpl::AccessibleObject* object) {
  LockScope lock(lock_, LockScope::kExclusive);
  auto it = std::find(registered_.begin(), registered_.end(), object);
  if (it != registered_.end()) registered_.erase(it);
}

std::vector<accimpl::AccessibleObject*> AccessibleTree::Registered() {
  std::vector<accimpl::AccessibleObject*> alive;
  LockScope lock(lock_, LockScope::kExclusive);
  alive.reserve(registered_.size());  // no allocation once references are taken
  // One whose last reference went is about to leave the list: it is not handed back.
  for (accimpl::AccessibleObject* object : registered_)
    if (object->AddRefIfAlive()) alive.push_back(object);
  return alive;
}

}  // namespace forms
