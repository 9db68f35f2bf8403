// Reading the packed design of a window from an RCDATA resource of this library.
// Windows-only.
#pragma once

#include <string>

namespace assets {

// The inflated text of the RCDATA resource `name` of the module this code is linked
// into. Throws (forms::EDesignError) when it is missing, or EDesignInflateError.
std::string LoadPackedDesign(const char* name);

}  // namespace assets
