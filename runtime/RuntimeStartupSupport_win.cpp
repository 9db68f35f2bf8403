// The MinGW start-up code applies the module's runtime pseudo-relocations: its references
// to data that another DLL exports, patched when the module loads, which the linker makes
// only where code reads such data without declaring it imported. The DLL is linked with
// --disable-auto-import (login/CMakeLists.txt), so the linker refuses to make one, and
// there is never one to apply: this empty relocator keeps the start-up code's own, with
// its section walking and error printing (about 3 KB), out of the DLL.
//
// Only the DLL is linked with this file. Linking stays honest: should anything need
// another function of the start-up code's object, the linker pulls that object, which
// defines this name too, and the link fails instead of mixing them.
extern "C" void _pei386_runtime_relocator() {}
