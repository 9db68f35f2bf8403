#include "TestSocket.h"

#include "LoopbackAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace testsock {

namespace {
thread_local int lastError = 0;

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
  return ::select(0, &set, nullptr, nullptr, &tv) > 0;
}
}  // namespace

void Startup() {
  // Started once for the process's life: services and clients of many tests come and go.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

int LastError() { return lastError; }

Sock Listen(std::uint16_t port, std::uint16_t* boundPort, int backlog, std::uint32_t address) {
  Startup();
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    lastError = ::WSAGetLastError();
    return kInvalid;
  }
  BOOL one = TRUE;
  if (port != 0) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_in addr = Loopback(port, address);
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, backlog) != 0) {
    lastError = ::WSAGetLastError();
    ::closesocket(s);
    return kInvalid;
  }
  int len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  if (boundPort != nullptr) *boundPort = ntohs(addr.sin_port);
  return static_cast<Sock>(s);
}

Sock Accept(Sock listener, int timeoutMs) {
  if (!WaitReadable(static_cast<SOCKET>(listener), timeoutMs)) return kInvalid;
  SOCKET s = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kInvalid;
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
  if (!WaitReadable(static_cast<SOCKET>(s), timeoutMs)) return kTimeout;
  const int n = ::recv(static_cast<SOCKET>(s), buffer, static_cast<int>(capacity), 0);
  if (n > 0) return n;
  return n == 0 ? kClosed : kError;
}

namespace {

// A client that stops reading and closes must not hold the service's thread: under Wine a
// blocking send into a connection whose peer has gone can wait for ever (seen about once in
// 30 runs of a megabyte answer). So the socket sends without blocking, waiting for room at
// most kSendStallMs at a time.
constexpr int kSendStallMs = 10000;

bool WaitWritable(SOCKET s, int timeoutMs) {
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval tv = ToTimeval(timeoutMs);
  return ::select(0, nullptr, &writable, &failed, &tv) > 0;
}

}  // namespace

bool Send(Sock s, const char* data, std::size_t size) {
  const SOCKET sock = static_cast<SOCKET>(s);
  u_long nonBlocking = 1;
  if (::ioctlsocket(sock, FIONBIO, &nonBlocking) != 0) return false;
  bool sent = true;
  while (size > 0) {
    const int n = ::send(sock, data, static_cast<int>(size), 0);
    if (n == SOCKET_ERROR) {
      if (::WSAGetLastError() == WSAEWOULDBLOCK && WaitWritable(sock, kSendStallMs)) continue;
      sent = false;
      break;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  u_long blocking = 0;
  ::ioctlsocket(sock, FIONBIO, &blocking);
  return sent;
}

void ShutdownWrite(Sock s) { ::shutdown(static_cast<SOCKET>(s), SD_SEND); }
void Close(Sock s) {
  if (s != kInvalid) ::closesocket(static_cast<SOCKET>(s));
}

}  // namespace testsock
