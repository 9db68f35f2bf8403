// HeaderUse.c compiled as C++ (-std=c++98 -Wall -Werror): the header as a C++ host includes
// it; the object then calls the unmangled stdcall name, which extern "C" makes.
#include "HeaderUse.c"
