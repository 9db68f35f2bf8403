// A Winsock socket on the one owner template: its invalid value is INVALID_SOCKET, not null.
// Windows-only.
#pragma once

#include <winsock2.h>

#include "base/UniqueHandle.h"

namespace base {

struct SocketTraits {
  using Handle = SOCKET;
  static constexpr Handle Invalid() { return INVALID_SOCKET; }
  static void Release(Handle h) { ::closesocket(h); }
};

using UniqueSocket = UniqueHandle<SocketTraits>;

}  // namespace base
