// The form as its controls see it: the walk from a control to its form.
#include "controls/FormSite_win.h"

#include "controls/WinControl_win.h"

namespace forms {

const TFormSite* ParentForm(const TControl* control) {
  for (const TControl* c = control; c; c = c->Parent())
    if (const TFormSite* form = c->AsFormSite()) return form;
  return nullptr;
}

}  // namespace forms
