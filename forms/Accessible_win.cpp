// The snapshot a form's accessible objects answer from, the texts they speak, and the form's
// side of COM: the apartment, handing the objects out, cutting clients off.
#include "Accessible_win.h"

#include <algorithm>

#include "AccessibleObjects_win.h"
#include "WindowClass_win.h"
#include "base/ComRef.h"
#include "base/WinHandles_win.h"

namespace forms {

namespace {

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


}  // namespace

// ---- texts ------------------------------------------------------------------------------

void EditObjectFacts::Take(const AccessibleEntry& entry) {
  window = entry.window;
  name = entry.name;
  isProtected = (entry.state & STATE_SYSTEM_PROTECTED) != 0;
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

bool AccessibleTree::Register(accimpl::AccessibleObject* object) {
  WriteLock lock(lock_);
  if (!connected_) return false;
  try {
    registered_.push_back(object);
  } catch (...) {
    return false;
  }
  return true;
}

void AccessibleTree::Unregister(accimpl::AccessibleObject* object) {
  WriteLock lock(lock_);
  auto it = std::find(registered_.begin(), registered_.end(), object);
  if (it != registered_.end()) registered_.erase(it);
}

std::vector<accimpl::AccessibleObject*> AccessibleTree::Registered() {
  std::vector<accimpl::AccessibleObject*> alive;
  WriteLock lock(lock_);
  alive.reserve(registered_.size());  // no allocation once references are taken
  // One whose last reference went is about to leave the list: it is not handed back.
  for (accimpl::AccessibleObject* object : registered_)
    if (object->AddRefIfAlive()) alive.push_back(object);
  return alive;
}

// ---- AccessibleHost ---------------------------------------------------------------------

namespace {
// How long the window's thread waits for the object to be made ready on a pool thread.
constexpr DWORD kMarshalWaitMs = 5000;

// One step on an object in the multithreaded apartment, on a pool thread: made ready for a
// client, or cut off from every client. The waiting side and the pool's callback each hold
// a reference to the job (base::ComRef): whichever is done last frees it, so a wait that
// gave up is safe.
class MtaJob {
 public:
  enum Kind { kMarshal, kDisconnect };
  MtaJob(Kind kind, IAccessible* object, WPARAM wp)
      : kind_(kind), object_(base::ComRef<IAccessible>::Share(object)), wp_(wp),
        done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  bool Ready() const { return static_cast<bool>(done_); }
  bool Wait() const { return WaitForSingleObject(done_.get(), kMarshalWaitMs) == WAIT_OBJECT_0; }
  LRESULT Result() const { return result_; }
  void AddRef() { InterlockedIncrement(&refs_); }
  void Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
  }

  static void CALLBACK Run(PTP_CALLBACK_INSTANCE, void* param) {
    const base::ComRef<MtaJob> job(static_cast<MtaJob*>(param));  // the callback's reference
    // Joined for the marshalling only: the apartment itself lives on by our usage count.
    // (A pool thread someone left in a single-threaded apartment refuses; then the window's
    // thread answers by itself.)
    if (SUCCEEDED(Api().CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
      if (job->kind_ == kMarshal)
        job->result_ = Api().LresultFromObject(__uuidof(IAccessible), job->wp_, job->object_.get());
      else
        Api().CoDisconnectObject(job->object_.get(), 0);
      Api().CoUninitialize();
    }
    SetEvent(job->done_.get());
  }

  // Queued on the system pool with this library named as the callback's: the pool holds a
  // reference to the library while the callback runs, so a host that unloads the library
  // after a wait gave up does not pull the code from under a late job. The callback takes a
  // reference of its own, which it gives back when it ends.
  bool Submit() {
    auto callbacks = base::ComRef<MtaJob>::Share(this);
    TP_CALLBACK_ENVIRON environment;
    InitializeThreadpoolEnvironment(&environment);
    SetThreadpoolCallbackLibrary(&environment, ThisModule());
    const bool queued = TrySubmitThreadpoolCallback(&MtaJob::Run, this, &environment) != FALSE;
    DestroyThreadpoolEnvironment(&environment);
    if (queued) callbacks.release();  // now Run's
    return queued;
  }

 private:
  ~MtaJob() = default;
  volatile LONG refs_ = 1;  // the maker's
  Kind kind_;
  base::ComRef<IAccessible> object_;
  WPARAM wp_;
  LRESULT result_ = 0;
  base::UniqueKernelHandle done_;
};

// Runs one step on `object` on a pool thread in the multithreaded apartment and waits for
// it (a few seconds at most); the marshalling's result, else 0.
LRESULT RunInMta(MtaJob::Kind kind, IAccessible* object, WPARAM wp) {
  base::ComRef<MtaJob> job;  // the waiting side's reference
  try {
    job.reset(new MtaJob(kind, object, wp));
  } catch (...) {
    return 0;
  }
  if (!job->Ready() || !job->Submit()) return 0;
  return job->Wait() ? job->Result() : 0;
}

}  // namespace

AccessibleHost::AccessibleHost(HWND form) : tree_(new AccessibleTree(form)) {}  // the maker's reference

AccessibleHost::~AccessibleHost() {
  // Clients may keep their references for as long as they like: from now on the objects
  // answer with an error, no box object is made any more, and remote clients are cut off
  // by COM.
  tree_->Disconnect();
  // COM's references go now, in the apartments that hold them, while this library is surely
  // still loaded (the host may unload it right after the call): so every object of ours,
  // the boxes' that clients still hold too, is gone when the window is, and none is
  // released into unloaded code later.
  std::vector<accimpl::AccessibleObject*> boxes;
  try {
    boxes = tree_->Registered();
  } catch (...) {
    // Out of memory: the boxes' objects live until their clients let them go.
  }
  for (accimpl::AccessibleObject* box : boxes) {
    const base::ComRef<accimpl::AccessibleObject> held(box);  // the reference Registered took
    CutOff(box);
  }
  if (form_object_) CutOff(form_object_.get());
  form_object_.reset();
  tree_.reset();
  if (mta_cookie_) Api().CoDecrementMTAUsage(mta_cookie_);
  if (initialized_com_) Api().CoUninitialize();
}

void AccessibleHost::CutOff(IAccessible* object) {
  // A box's object may have been handed out by COM's threads (asked of the form's object)
  // or by this thread (asked of the box's window); the form's by either.
  if (mta_cookie_) RunInMta(MtaJob::kDisconnect, object, 0);
  Api().CoDisconnectObject(object, 0);
}

bool AccessibleHost::EnsureMta() {
  if (mta_cookie_) return true;
  // The multithreaded apartment, kept for the window's life without making the host's
  // thread join it.
  HANDLE cookie = nullptr;
  if (!Api().CoIncrementMTAUsage || FAILED(Api().CoIncrementMTAUsage(&cookie)) || !cookie) return false;
  mta_cookie_ = cookie;
  return true;
}

LRESULT AccessibleHost::AnswerFromMta(IAccessible* object, WPARAM wp) {
  // Made ready in the multithreaded apartment, the object is answered on COM's threads,
  // also while this thread cannot take messages (the GUI thread is often in a
  // single-threaded apartment, whose objects are answered by its message loop only).
  if (!EnsureMta()) return 0;
  const LRESULT result = RunInMta(MtaJob::kMarshal, object, wp);
  return result < 0 ? 0 : result;
}

LRESULT AccessibleHost::Answer(IAccessible* object, WPARAM wp) {
  LRESULT result = Api().LresultFromObject(__uuidof(IAccessible), wp, object);
  if (result == static_cast<LRESULT>(static_cast<HRESULT>(CO_E_NOTINITIALIZED)) && !initialized_com_ &&
      SUCCEEDED(Api().CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    // No apartment at all: a single-threaded one for the window's life.
    initialized_com_ = true;
    result = Api().LresultFromObject(__uuidof(IAccessible), wp, object);
  }
  return result < 0 ? 0 : result;  // a failure: let the system answer instead
}

LRESULT AccessibleHost::AnswerForm(WPARAM wp) {
  if (!form_object_) {
    form_object_.reset(MakeFormObject(tree_.get()));
    if (!form_object_) return 0;
  }
  if (LRESULT result = AnswerFromMta(form_object_.get(), wp)) return result;
  return Answer(form_object_.get(), wp);
}

LRESULT AccessibleHost::AnswerEdit(const EditObjectFacts& edit, WPARAM wp) {
  // The system's object of the box asks the box itself, so it is answered on the window's
  // thread in any case: the thread's own apartment serves.
  base::ComRef<IAccessible> object;
  if (FAILED(MakeEditObject(tree_.get(), edit, __uuidof(IAccessible), reinterpret_cast<void**>(object.put()))))
    return 0;
  return Answer(object.get(), wp);
}

}  // namespace forms
