// The runtime's default terminate handler prints the uncaught exception's demangled type
// to stderr. This library logs nothing, and no exception leaves it anyway (the export
// catches everything), so the handler only ends the process; defining it here also keeps
// the runtime's demangler (about 46 KB) out of the statically linked DLL.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
