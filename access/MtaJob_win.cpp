#include "access/MtaJob_win.h"

#include <ole2.h>
#include <oleacc.h>

#include "access/AccessibleApi_win.h"
#include "base/ComRef.h"
#include "base/ModuleResource_win.h"
#include "base/WinHandles_win.h"

namespace forms {

namespace {

// How long the window's thread waits for the object to be made ready on a pool thread.
constexpr DWORD kMarshalWaitMs = 5000;

// One step on an object in the multithreaded apartment, on a pool thread: made ready for a
// client, or cut off from every client. The waiting side and the pool's callback each hold
// a reference to the job (base::ComRef): whichever is done last frees it, so a wait that
// gave up is safe.
class MtaJob {
 public:
  MtaJob(MtaStep kind, IAccessible* object, WPARAM wp)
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
    {
      const ComApartmentScope apartment(COINIT_MULTITHREADED);
      if (apartment.Joined()) {
        if (job->kind_ == MtaStep::kMarshal)
          job->result_ = Api().LresultFromObject(__uuidof(IAccessible), job->wp_, job->object_.get());
        else
          Api().CoDisconnectObject(job->object_.get(), 0);
      }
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
    SetThreadpoolCallbackLibrary(&environment, base::ThisModule());
    const bool queued = TrySubmitThreadpoolCallback(&MtaJob::Run, this, &environment) != FALSE;
    DestroyThreadpoolEnvironment(&environment);
    if (queued) callbacks.release();  // now Run's
    return queued;
  }

 private:
  ~MtaJob() = default;
  volatile LONG refs_ = 1;  // the maker's
  MtaStep kind_;
  base::ComRef<IAccessible> object_;
  WPARAM wp_;
  LRESULT result_ = 0;
  base::UniqueKernelHandle done_;
};

}  // namespace

LRESULT RunInMta(MtaStep kind, IAccessible* object, WPARAM wp) {
  base::ComRef<MtaJob> job;  // the waiting side's reference
  try {
    job.reset(new MtaJob(kind, object, wp));
  } catch (...) {
    return 0;
  }
  if (!job->Ready() || !job->Submit()) return 0;
  return job->Wait() ? job->Result() : 0;
}

}  // namespace forms
