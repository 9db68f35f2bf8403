// The form's side of COM: the apartment, handing the objects out, cutting clients off.
#include "access/AccessibleHost_win.h"

#include <vector>

#include "access/AccessibleObjects_win.h"
#include "access/MtaJob_win.h"
#include "base/ComRef.h"

namespace forms {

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
}

void AccessibleHost::CutOff(IAccessible* object) {
  // A box's object may have been handed out by COM's threads (asked of the form's object)
  // or by this thread (asked of the box's window); the form's by either.
  if (mta_usage_.Held()) RunInMta(MtaStep::kDisconnect, object, 0);
  Api().CoDisconnectObject(object, 0);
}

LRESULT AccessibleHost::AnswerFromMta(IAccessible* object, WPARAM wp) {
  // Made ready in the multithreaded apartment, the object is answered on COM's threads,
  // also while this thread cannot take messages (the GUI thread is often in a
  // single-threaded apartment, whose objects are answered by its message loop only).
  // The multithreaded apartment, kept for the window's life without making the host's
  // thread join it.
  if (!mta_usage_.Hold()) return 0;
  const LRESULT result = RunInMta(MtaStep::kMarshal, object, wp);
  return result < 0 ? 0 : result;
}

LRESULT AccessibleHost::Answer(IAccessible* object, WPARAM wp) {
  LRESULT result = Api().LresultFromObject(__uuidof(IAccessible), wp, object);
  if (result == static_cast<LRESULT>(static_cast<HRESULT>(CO_E_NOTINITIALIZED)) && !apartment_.Joined() &&
      apartment_.Join(COINIT_APARTMENTTHREADED)) {
    // No apartment at all: a single-threaded one for the window's life.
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
