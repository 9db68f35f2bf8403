// The few server-side socket calls the loopback tests and the benchmark need, per platform
// (TestSocket_posix.cpp, TestSocket_win.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsock {

using Sock = std::intptr_t;
constexpr Sock kInvalid = -1;

enum : int { kClosed = 0, kError = -1, kTimeout = -2 };

// Starts the socket library for the test process (no-op on POSIX).
void Startup();
// Listens on 127.0.0.1:port (0: an ephemeral port; another loopback address, 127.0.0.2
// say, as a host-order number) and reports the bound port.
Sock Listen(std::uint16_t port, std::uint16_t* boundPort, int backlog = 64, std::uint32_t address = 0x7F000001);
// kInvalid after timeoutMs without a connection.
Sock Accept(Sock listener, int timeoutMs);
// A plain blocking client connection, for the benchmark's baseline.
Sock Connect(std::uint16_t port);
// Bytes read (> 0), kClosed, kError or kTimeout.
int Recv(Sock s, char* buffer, std::size_t capacity, int timeoutMs);
bool Send(Sock s, const char* data, std::size_t size);
void ShutdownWrite(Sock s);
void Close(Sock s);

}  // namespace testsock
