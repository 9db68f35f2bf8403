// The few server-side socket calls the test services and the benchmark need, per platform
// (TestSocket_posix.cpp, TestSocket_win.cpp): every wait is bounded, so a service thread
// always gets back to its own checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/UniqueHandle.h"

namespace testsock {

using Sock = std::intptr_t;
constexpr Sock kInvalid = -1;
constexpr std::uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1, host order

enum : int { kClosed = 0, kError = -1, kTimeout = -2 };

// Starts the socket library for the test process, once (no-op on POSIX). Listen and Connect
// start it themselves.
void Startup();
// Listens on 127.0.0.1:port (0: an ephemeral port; another loopback address, 127.0.0.2
// say, as a host-order number) and reports the bound port. A fixed port is bound with the
// address reuse on, so connections of an earlier run lingering on it do not block it.
Sock Listen(std::uint16_t port, std::uint16_t* boundPort, int backlog = 64,
            std::uint32_t address = kLoopbackAddress);
// kInvalid after timeoutMs without a connection.
Sock Accept(Sock listener, int timeoutMs);
// A plain blocking client connection to 127.0.0.1:port.
Sock Connect(std::uint16_t port);
// Bytes read (> 0), kClosed, kError or kTimeout.
int Recv(Sock s, char* buffer, std::size_t capacity, int timeoutMs);
// Sends everything; false once the peer is gone. On Windows it waits for room at most 10 s
// at a time, as a peer gone under Wine can otherwise hold a blocking send for ever.
bool Send(Sock s, const char* data, std::size_t size);
void ShutdownWrite(Sock s);
void Close(Sock s);
// The system's code of this thread's last failure in Listen (errno or WSAGetLastError()).
int LastError();

struct SockTraits {
  using Handle = Sock;
  static Sock Invalid() { return kInvalid; }
  static void Release(Sock s) { Close(s); }
};
// A socket owned by one scope or object.
using UniqueSock = base::UniqueHandle<SockTraits>;

}  // namespace testsock
