/*
 * POSIX side of the test socket calls. Every wait goes through poll with the caller's time-out,
 * accepted and connected sockets get TCP_NODELAY, and only Listen records a failure code, per
 * thread, for LastError.
 */
#include "TestSocket.h"

#include "LoopbackAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsock {

namespace {
// thread_local, so concurrent service threads each read their own Listen failure.
thread_local int lastError = 0;
}  // namespace

void Startup() {}

int LastError() { return lastError; }

Sock Listen(std::uint16_t port, std::uint16_t* boundPort, int backlog, std::uint32_t address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    lastError = errno;
    return kInvalid;
  }
  int one = 1;
  if (port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr = Loopback(port, address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
    // errno is saved before close, which may change it.
    lastError = errno;
    ::close(fd);
    return kInvalid;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The port is read back through getsockname because port 0 lets the system choose it.
  if (boundPort != nullptr) *boundPort = ntohs(addr.sin_port);
  return fd;
}

Sock Accept(Sock listener, int timeoutMs) {
  pollfd p{static_cast<int>(listener), POLLIN, 0};
  // Both a time-out (0) and a poll failure (below 0) give kInvalid.
  if (::poll(&p, 1, timeoutMs) <= 0) return kInvalid;
  const int fd = ::accept(static_cast<int>(listener), nullptr, nullptr);
  if (fd < 0) return kInvalid;
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

Sock Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return kInvalid;
  sockaddr_in addr = Loopback(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return kInvalid;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

int Recv(Sock s, char* buffer, std::size_t capacity, int timeoutMs) {
  pollfd p{static_cast<int>(s), POLLIN, 0};
  const int r = ::poll(&p, 1, timeoutMs);
  if (r == 0) return kTimeout;
  if (r < 0) return kError;
  const ssize_t n = ::recv(static_cast<int>(s), buffer, capacity, 0);
  if (n > 0) return static_cast<int>(n);
  // recv returns 0 when the peer has closed its side.
  return n == 0 ? kClosed : kError;
}

bool Send(Sock s, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a send to a peer that has gone fail with an error instead of raising
    // SIGPIPE. The loop covers partial sends.
    const ssize_t n = ::send(static_cast<int>(s), data, size, MSG_NOSIGNAL);
    if (n < 0) {
      // A send interrupted by a signal is retried, not treated as a failure.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void ShutdownWrite(Sock s) { ::shutdown(static_cast<int>(s), SHUT_WR); }
void Close(Sock s) {
  // kInvalid is ignored, so closing a socket that was never opened does nothing.
  if (s != kInvalid) ::close(static_cast<int>(s));
}

}  // namespace testsock
