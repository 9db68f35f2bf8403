/*
 * Finds the named resource of this module and inflates it under the default size limit; a missing
 * or empty resource throws EDesignError before any inflating.
 */
#include "assets/DesignResource_win.h"

#include "assets/DesignInflate.h"
#include "base/ModuleResource_win.h"
#include "design/DesignParser.h"

namespace assets {

std::string LoadPackedDesign(const char* name) {
  const base::ResourceBytes packed = base::FindModuleResource(name);
  if (packed.size == 0) throw forms::EDesignError(std::string("no design resource ") + name);
  return InflateDesign(packed.data, packed.size);
}

}  // namespace assets
