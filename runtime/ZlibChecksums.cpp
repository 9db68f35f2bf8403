// zlib's crc32 and adler32 served by base/Checksums.h. The installed zlib is not built with a
// section per function, so its inflater's first call of either pulls a whole object: crc32
// with its sliced tables and combining functions (about 8 KB), adler32 (about 2 KB). Defined
// here, the linker takes these and leaves those objects out; zlib stays the inflater.
//
// Only the DLL is linked with this file. Linking stays honest: should anything need another
// function of those objects (crc32_z, get_crc_table, adler32_combine...), the linker pulls
// the object, which defines these names too, and the link fails instead of mixing them.
#include <zlib.h>

#include "base/Checksums.h"

extern "C" {

uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len) { return base::Crc32(crc, buf, len); }

uLong ZEXPORT adler32(uLong adler, const Bytef* buf, uInt len) { return base::Adler32(adler, buf, len); }

}  // extern "C"
