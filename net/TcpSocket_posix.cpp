/*
 * Connects to an IPv4 address within a time limit, then reads and writes the connection with a
 * time limit per call, using POSIX sockets. Connect resolves the host, makes the socket
 * non-blocking only for the connect and waits with poll. It then restores blocking mode and hands
 * the descriptor to the constructor through the private key. Read polls before one recv; Write
 * sends without blocking and polls for room between partial sends.
 */
#include "net/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "net/HostName.h"
#include "base/UniqueHandle.h"

namespace net {

namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;  // a closed peer must not kill the host with SIGPIPE
#else
constexpr int kSendFlags = 0;
#endif

// Traits for UniqueHandle: -1 means no descriptor, and releasing one closes it.
struct FdTraits {
  using Handle = int;
  static Handle Invalid() { return -1; }
  static void Release(Handle fd) { ::close(fd); }
};

// poll() that survives signals, keeping to the overall wait.
int PollFor(int fd, short events, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so a poll cut short by a signal retries with only the time left:
  // 2000 ms interrupted at 700 ms polls again for about 1300 ms.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{fd, events, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline polls with 0, checking once without waiting, since a negative wait would
    // mean no limit.
    const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r >= 0) return r;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

struct TcpSocket::Native {
  base::UniqueHandle<FdTraits> fd;
};

TcpSocket::TcpSocket(ConnectedKey, std::unique_ptr<Native> native) : native_(std::move(native)) {}

TcpSocket::~TcpSocket() = default;

std::unique_ptr<TcpSocket> TcpSocket::Connect(const std::string& host, std::uint16_t port,
                                              int connectTimeoutMs, NetError& error) {
  sockaddr_in addr;
  if (!ResolveIpv4(host, port, addr)) {
    error = NetError::ResolveFailed;
    return nullptr;
  }
  auto native = std::make_unique<Native>();
  native->fd.reset(::socket(AF_INET, SOCK_STREAM, 0));
  if (!native->fd) {
    error = NetError::ConnectFailed;
    return nullptr;
  }
  // Close-on-exec keeps a process the host starts from inheriting the descriptor.
  const int fd = native->fd.get();
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
  // Non-blocking only for the timed connect; a blocking one would outlast it.
  const int flags = ::fcntl(fd, F_GETFL, 0);
  // The old flags are kept so that blocking mode can be restored after the connect.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = NetError::ConnectFailed;
    return nullptr;
  }
  // A non-blocking connect normally returns EINPROGRESS; a refusal known at once fails without
  // waiting.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno == ECONNREFUSED) {
      error = NetError::ConnectRefused;
      return nullptr;
    }
    // After EINTR the connect goes on in the background, so it is waited for like EINPROGRESS.
    if (errno != EINPROGRESS && errno != EINTR) {
      error = NetError::ConnectFailed;
      return nullptr;
    }
    const int ready = PollFor(fd, POLLOUT, connectTimeoutMs);
    if (ready == 0) {
      error = NetError::ConnectTimeout;
      return nullptr;
    }
    // Writability says only that the attempt ended; an SO_ERROR of 0 means connected, and a late
    // refusal still reports ConnectRefused.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) {
      error = NetError::ConnectFailed;
      return nullptr;
    }
    if (soError != 0) {
      error = soError == ECONNREFUSED ? NetError::ConnectRefused : NetError::ConnectFailed;
      return nullptr;
    }
  }
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // Header block and body are two writes; without this the body would wait for an ACK.
  int noDelay = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  error = NetError::None;
  return std::make_unique<TcpSocket>(ConnectedKey{}, std::move(native));
}

ReadResult TcpSocket::Read(char* buffer, std::size_t capacity, int timeoutMs) {
  const int fd = native_->fd.get();
  // Waiting for readiness first keeps recv on the blocking socket from blocking; a time-out
  // reports no bytes.
  const int ready = PollFor(fd, POLLIN, timeoutMs);
  if (ready == 0) return {ReadStatus::Timeout, 0};
  if (ready < 0) return {ReadStatus::Error, 0};
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, capacity, 0);
    if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
    if (n == 0) return {ReadStatus::Closed, 0};
    if (errno == EINTR) continue;
    // EAGAIN after readiness is reported as a time-out, not an error.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadStatus::Timeout, 0};
    return {ReadStatus::Error, 0};
  }
}

bool TcpSocket::Write(const char* data, std::size_t size, int timeoutMs) {
  const int fd = native_->fd.get();
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  while (size > 0) {
    // Never blocks in send: a peer that stops reading fills the buffers, and then only the
    // wait for room, bounded by the time left, may hold the caller.
    const ssize_t n = ::send(fd, data, size, kSendFlags | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // Every wait for room shares the one deadline of the whole write, so a slowly draining peer
      // cannot stretch it; a poll error or an expiry fails the write.
      if (left <= 0 || PollFor(fd, POLLOUT, static_cast<int>(left)) <= 0) return false;
      continue;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace net
