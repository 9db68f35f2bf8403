#include "net/TcpSocket.h"
#include "net/Deadline.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include <utility>

#include "net/HostName.h"
#include "base/SocketHandle_win.h"

namespace net {

namespace {

// Keeps Winsock started while it lives (WSAStartup counts its callers).
class WinsockHold {
 public:
  WinsockHold() {
    WSADATA data;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockHold() {
    if (started_) ::WSACleanup();
  }
  WinsockHold(const WinsockHold&) = delete;
  WinsockHold& operator=(const WinsockHold&) = delete;
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

// Windows answers a refused loopback connect by retrying the handshake for about a second
// or two; with no listener there is nothing to wait for. Loopback never loses a SYN, so
// no retransmission is lost either. Systems without this control simply keep the default.
void FailFastOnLoopback(SOCKET s, const in_addr& address) {
  if ((ntohl(address.s_addr) >> 24) != 127) return;
  TCP_INITIAL_RTO_PARAMETERS params{};
  params.Rtt = TCP_INITIAL_RTO_UNSPECIFIED_RTT;
  params.MaxSynRetransmissions = TCP_INITIAL_RTO_NO_SYN_RETRANSMISSIONS;
  DWORD returned = 0;
  ::WSAIoctl(s, SIO_TCP_INITIAL_RTO, &params, sizeof params, nullptr, 0, &returned, nullptr, nullptr);
}

timeval ToTimeval(int ms) {
  if (ms < 0) ms = 0;
  timeval tv;
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return tv;
}

}  // namespace

// Winsock first: it is still started when the socket closes.
struct TcpSocket::Native {
  WinsockHold winsock;
  base::UniqueSocket socket;
};

TcpSocket::TcpSocket(ConnectedKey, std::unique_ptr<Native> native) : native_(std::move(native)) {}

TcpSocket::~TcpSocket() = default;

std::unique_ptr<TcpSocket> TcpSocket::Connect(const std::string& host, std::uint16_t port,
                                              int connectTimeoutMs, NetError& error) {
  auto native = std::make_unique<Native>();
  if (!native->winsock.Started()) {
    error = NetError::SocketInit;
    return nullptr;
  }
  sockaddr_in addr;
  if (!ResolveIpv4(host, port, addr)) {
    error = NetError::ResolveFailed;
    return nullptr;
  }
  native->socket.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!native->socket) {
    error = NetError::ConnectFailed;
    return nullptr;
  }
  const SOCKET s = native->socket.get();
  FailFastOnLoopback(s, addr.sin_addr);
  u_long nonBlocking = 1;  // only for the timed connect; a blocking one would outlast it
  if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
    error = NetError::ConnectFailed;
    return nullptr;
  }
  if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR) {
    const int code = ::WSAGetLastError();
    if (code == WSAECONNREFUSED) {
      error = NetError::ConnectRefused;
      return nullptr;
    }
    if (code != WSAEWOULDBLOCK && code != WSAEINPROGRESS) {
      error = NetError::ConnectFailed;
      return nullptr;
    }
    // Winsock reports a failed non-blocking connect in the except set, success in the write set.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval tv = ToTimeval(connectTimeoutMs);
    const int ready = ::select(0, nullptr, &writable, &failed, &tv);
    if (ready == 0) {
      error = NetError::ConnectTimeout;
      return nullptr;
    }
    if (ready == SOCKET_ERROR || FD_ISSET(s, &failed) || !FD_ISSET(s, &writable)) {
      int soError = 0;
      int len = sizeof soError;
      ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
      error = soError == WSAECONNREFUSED ? NetError::ConnectRefused : NetError::ConnectFailed;
      return nullptr;
    }
  }
  u_long blocking = 0;
  if (::ioctlsocket(s, FIONBIO, &blocking) != 0) {
    error = NetError::ConnectFailed;
    return nullptr;
  }
  // Header block and body are two writes; without this the body would wait for an ACK.
  BOOL noDelay = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  error = NetError::None;
  return std::make_unique<TcpSocket>(ConnectedKey{}, std::move(native));
}

ReadResult TcpSocket::Read(char* buffer, std::size_t capacity, int timeoutMs) {
  const SOCKET s = native_->socket.get();
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval tv = ToTimeval(timeoutMs);
  const int ready = ::select(0, &readable, nullptr, nullptr, &tv);
  if (ready == 0) return {ReadStatus::Timeout, 0};
  if (ready == SOCKET_ERROR) return {ReadStatus::Error, 0};
  const int want = capacity > 0x7fffffff ? 0x7fffffff : static_cast<int>(capacity);
  const int n = ::recv(s, buffer, want, 0);
  if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
  if (n == 0) return {ReadStatus::Closed, 0};
  if (::WSAGetLastError() == WSAEWOULDBLOCK) return {ReadStatus::Timeout, 0};
  return {ReadStatus::Error, 0};
}

bool TcpSocket::Write(const char* data, std::size_t size, int timeoutMs) {
  const SOCKET s = native_->socket.get();
  Deadline budget;
  budget.Start(nullptr, timeoutMs > 0 ? timeoutMs : 0);
  while (size > 0) {
    // A peer that stops reading fills the buffers; the send time-out keeps a blocked send
    // within the time left (0 would mean no limit, so that case fails first). The socket's
    // state after such a time-out is undefined, but the post fails and closes it anyway.
    const DWORD wait = static_cast<DWORD>(budget.RemainingMs());
    if (wait == 0) return false;
    // Without the time-out a send could block past the post's deadline: rather fail the post.
    if (::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait) != 0) return false;
    const int want = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
    const int n = ::send(s, data, want, 0);
    if (n == SOCKET_ERROR) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace net
