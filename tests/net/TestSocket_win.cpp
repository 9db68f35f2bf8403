/*
 * Winsock versions of the test socket calls, with each SOCKET handle carried as a Sock integer.
 * Accept and Recv first wait with select, so a wait that runs out returns kInvalid or kTimeout
 * instead of blocking. Startup runs WSAStartup once; Listen and Connect call it themselves, so
 * they work even before main has. Listen binds to a loopback address (port 0 lets the system
 * choose) and reports the port it got.
 */
#include "TestSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace testsock {

namespace {
// Splits milliseconds into the seconds and microseconds select wants: 1500 ms gives 1 s and 500000
// us.
timeval ToTimeval(int ms) {
  timeval tv;
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return tv;
}
bool WaitReadable(SOCKET s, int timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv = ToTimeval(timeoutMs);
  // Winsock ignores select's first argument. A result above 0 means readable, which for a listener
  // means a connection is waiting. A time-out (0) and an error (negative) both give false.
  return ::select(0, &set, nullptr, nullptr, &tv) > 0;
}
// 127.0.0.1:port, or another loopback address.
sockaddr_in Loopback(std::uint16_t port, std::uint32_t address = INADDR_LOOPBACK) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // address is in host order, hence htonl; the default INADDR_LOOPBACK is 127.0.0.1.
  addr.sin_addr.s_addr = htonl(address);
  return addr;
}
}  // namespace

void Startup() {
  // A function-local static, so the lambda runs only on the first call and later calls do nothing;
  // the result is kept but not acted on.
  static bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

Sock Listen(std::uint16_t port, std::uint16_t* boundPort, int backlog, std::uint32_t address) {
  Startup();
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kInvalid;
  sockaddr_in addr = Loopback(port, address);
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, backlog) != 0) {
    ::closesocket(s);
    return kInvalid;
  }
  // Reads back the port actually bound, which differs from the one asked for when port is 0.
  int len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  if (boundPort != nullptr) *boundPort = ntohs(addr.sin_port);
  return static_cast<Sock>(s);
}

Sock Accept(Sock listener, int timeoutMs) {
  if (!WaitReadable(static_cast<SOCKET>(listener), timeoutMs)) return kInvalid;
  SOCKET s = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kInvalid;
  // TCP_NODELAY makes small answers go out at once instead of being held back by Nagle's
  // algorithm.
  BOOL one = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  return static_cast<Sock>(s);
}

Sock Connect(std::uint16_t port) {
  Startup();
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kInvalid;
  sockaddr_in addr = Loopback(port);
  if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::closesocket(s);
    return kInvalid;
  }
  return static_cast<Sock>(s);
}

int Recv(Sock s, char* buffer, std::size_t capacity, int timeoutMs) {
  // After the wait, recv returns the byte count, 0 for an orderly close (kClosed) or SOCKET_ERROR
  // (kError).
  if (!WaitReadable(static_cast<SOCKET>(s), timeoutMs)) return kTimeout;
  const int n = ::recv(static_cast<SOCKET>(s), buffer, static_cast<int>(capacity), 0);
  if (n > 0) return n;
  return n == 0 ? kClosed : kError;
}

bool Send(Sock s, const char* data, std::size_t size) {
  // send may take only part of the buffer, so the loop moves past what was sent until nothing is
  // left or a call fails.
  while (size > 0) {
    const int n = ::send(static_cast<SOCKET>(s), data, static_cast<int>(size), 0);
    if (n == SOCKET_ERROR) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void ShutdownWrite(Sock s) { ::shutdown(static_cast<SOCKET>(s), SD_SEND); }
void Close(Sock s) {
  // Skipping kInvalid lets callers close the result of a failed Listen, Accept or Connect without
  // checking it.
  if (s != kInvalid) ::closesocket(static_cast<SOCKET>(s));
}

}  // namespace testsock
