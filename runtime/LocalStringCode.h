// Forced into every translation unit of the Windows builds (-include).
// libstdc++ declares its std::string members as extern templates, so every use links the
// library's one object that instantiates all of them, with their unwind tables, which the
// PE linker's section collection cannot drop. Turning the declarations off for
// basic_string alone (the library's own switch, value -1) instantiates only what the code
// uses, where it uses it.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE -1
