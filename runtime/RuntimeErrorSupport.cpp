// The error-raising helpers the C++ standard library calls when a container or string is
// misused or too large (std::__throw_length_error and the rest). The statically linked
// runtime's own versions build std::logic_error and its kin, whose copy-on-write string
// drags in the runtime's complete string code, twice over (about 80 KB with its unwind
// tables). Defined here, they raise the library's own failure, which every boundary of the
// DLL catches like any other; allocation failures stay std::bad_alloc.
//
// Only the DLL is linked with this file. Linking stays honest: should anything need
// another helper of the runtime's object that defines these, the linker pulls that object,
// which defines these names too, and the link fails instead of mixing them.
#include <new>

#include "base/Failure.h"

// The helpers that carry a message are one function under their several names: a body and
// unwind entry each would cost about 1 KB for nothing.
extern "C" [[noreturn]] void qz_throw_failure(const char* what) { throw base::Failure(what); }

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_exception() { throw base::Failure("bad exception"); }
void __throw_bad_cast() { throw base::Failure("bad cast"); }
void __throw_bad_typeid() { throw base::Failure("bad typeid"); }
#define QZ_THROWS_FAILURE(name) void name(const char*) __attribute__((alias("qz_throw_failure")));
QZ_THROWS_FAILURE(__throw_logic_error)
QZ_THROWS_FAILURE(__throw_domain_error)
QZ_THROWS_FAILURE(__throw_invalid_argument)
QZ_THROWS_FAILURE(__throw_length_error)
QZ_THROWS_FAILURE(__throw_out_of_range)
QZ_THROWS_FAILURE(__throw_runtime_error)
QZ_THROWS_FAILURE(__throw_range_error)
QZ_THROWS_FAILURE(__throw_overflow_error)
QZ_THROWS_FAILURE(__throw_underflow_error)
#undef QZ_THROWS_FAILURE
// The format's arguments are left out: the message names the operation, which is enough.
void __throw_out_of_range_fmt(const char* format, ...) { qz_throw_failure(format); }

}  // namespace std
