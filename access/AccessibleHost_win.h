// What a form tells screen readers (Microsoft Active Accessibility): the form's client
// object, a dialog listing its controls as child elements, and the named wrapper over the
// system's object of an edit box, handed out from the apartment this host keeps.
// Windows-only.
#pragma once

#include <windows.h>

#include "access/AccessibleApi_win.h"
#include "access/AccessibleTree_win.h"
#include "base/ComRef.h"

struct IAccessible;

namespace forms {

// The form's side while its window lives and a screen reader has asked for it: the COM
// apartment the objects live in, the form's object, the snapshot. Made on the form's
// thread at the first WM_GETOBJECT; destroyed there before the window goes, which cuts
// every client off.
class AccessibleHost {
 public:
  explicit AccessibleHost(HWND form);
  ~AccessibleHost();
  AccessibleHost(const AccessibleHost&) = delete;
  AccessibleHost& operator=(const AccessibleHost&) = delete;

  AccessibleTree& Tree() { return *tree_.get(); }
  // Answers WM_GETOBJECT(OBJID_CLIENT) of the form; 0 when it cannot.
  LRESULT AnswerForm(WPARAM wp);
  // Answers WM_GETOBJECT(OBJID_CLIENT) of an edit box with the named wrapper.
  LRESULT AnswerEdit(const EditObjectFacts& edit, WPARAM wp);
  // The window went without this host being destroyed first: answer errors from now on.
  void Disconnect() { tree_->Disconnect(); }

 private:
  LRESULT Answer(IAccessible* object, WPARAM wp);
  LRESULT AnswerFromMta(IAccessible* object, WPARAM wp);
  // Drops COM's references to `object` in every apartment that may hold them.
  void CutOff(IAccessible* object);

  // Declared first, so they end last: after the objects, the apartments they lived in.
  ComApartmentScope apartment_;  // joined here when the thread had none, for the window's life
  MtaUsage mta_usage_;
  base::ComRef<AccessibleTree> tree_;
  base::ComRef<IAccessible> form_object_;
};

}  // namespace forms
