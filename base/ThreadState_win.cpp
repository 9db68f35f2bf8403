#include "base/ThreadState_win.h"

namespace base {

ThreadSlot::~ThreadSlot() {
  // At the library's unload no call of it runs any more; the system calls `release` for the
  // threads still holding a value.
  if (index_ != FLS_OUT_OF_INDEXES) FlsFree(index_);
}

DWORD ThreadSlot::Index() noexcept {
  RunOnce(once_, [this] { index_ = FlsAlloc(release_); });
  return index_;
}

void* ThreadSlot::Get() noexcept {
  const DWORD index = Index();
  return index == FLS_OUT_OF_INDEXES ? nullptr : FlsGetValue(index);
}

bool ThreadSlot::Set(void* value) noexcept {
  const DWORD index = Index();
  return index != FLS_OUT_OF_INDEXES && FlsSetValue(index, value);
}

}  // namespace base
