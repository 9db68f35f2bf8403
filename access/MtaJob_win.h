// One step on an accessible object in the multithreaded apartment, run on a pool thread
// while the window's thread waits a few seconds at most: made ready for a client, or cut
// off from every client. Windows-only.
#pragma once

#include <windows.h>

struct IAccessible;

namespace forms {

enum class MtaStep { kMarshal, kDisconnect };

// Runs `step` on `object` and waits for it; the marshalling's result (what LresultFromObject
// gave for `wp`), else 0. The caller keeps the apartment alive (CoIncrementMTAUsage).
LRESULT RunInMta(MtaStep step, IAccessible* object, WPARAM wp);

}  // namespace forms
