#include "TcpSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

namespace {

// Owns a SOCKET until it is handed over.
class SocketOwner {
 public:
  explicit SocketOwner(SOCKET s) : s_(s) {}
  ~SocketOwner() {
    if (s_ != INVALID_SOCKET) ::closesocket(s_);
  }
  SocketOwner(const SocketOwner&) = delete;
  SocketOwner& operator=(const SocketOwner&) = delete;
  SOCKET Get() const { return s_; }
  SOCKET Release() {
    const SOCKET s = s_;
    s_ = INVALID_SOCKET;
    return s;
  }

 private:
  SOCKET s_;
};

bool ResolveIpv4(const std::string& host, in_addr& out) {
  if (::inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return true;
}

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

SocketLibrary::SocketLibrary() {
  WSADATA data;
  started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketLibrary::~SocketLibrary() {
  if (started_) ::WSACleanup();
}

std::unique_ptr<TcpSocket> TcpSocket::Connect(const std::string& host, std::uint16_t port,
                                              int connectTimeoutMs, NetError& error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (!ResolveIpv4(host, addr.sin_addr)) {
    error = NetError::ResolveFailed;
    return nullptr;
  }
  SocketOwner s(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (s.Get() == INVALID_SOCKET) {
    error = NetError::ConnectFailed;
    return nullptr;
  }
  FailFastOnLoopback(s.Get(), addr.sin_addr);
  u_long nonBlocking = 1;  // only for the timed connect
  ::ioctlsocket(s.Get(), FIONBIO, &nonBlocking);
  if (::connect(s.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR) {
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
    FD_SET(s.Get(), &writable);
    FD_SET(s.Get(), &failed);
    timeval tv = ToTimeval(connectTimeoutMs);
    const int ready = ::select(0, nullptr, &writable, &failed, &tv);
    if (ready == 0) {
      error = NetError::ConnectTimeout;
      return nullptr;
    }
    if (ready == SOCKET_ERROR || FD_ISSET(s.Get(), &failed) || !FD_ISSET(s.Get(), &writable)) {
      int soError = 0;
      int len = sizeof soError;
      ::getsockopt(s.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
      error = soError == WSAECONNREFUSED ? NetError::ConnectRefused : NetError::ConnectFailed;
      return nullptr;
    }
  }
  u_long blocking = 0;
  ::ioctlsocket(s.Get(), FIONBIO, &blocking);
  // Header block and body are two writes; without this the body would wait for an ACK.
  BOOL noDelay = TRUE;
  ::setsockopt(s.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  error = NetError::None;
  return std::make_unique<TcpSocket>(ConnectedKey{}, static_cast<Handle>(s.Release()));
}

TcpSocket::~TcpSocket() { ::closesocket(static_cast<SOCKET>(handle_)); }

ReadResult TcpSocket::Read(char* buffer, std::size_t capacity, int timeoutMs) {
  const SOCKET s = static_cast<SOCKET>(handle_);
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
  const SOCKET s = static_cast<SOCKET>(handle_);
  const DWORD start = ::GetTickCount();
  const DWORD budget = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
  while (size > 0) {
    // A peer that stops reading fills the buffers; the send time-out keeps a blocked send
    // within the time left (0 would mean no limit, so that case fails first). The socket's
    // state after such a time-out is undefined, but the post fails and closes it anyway.
    const DWORD used = ::GetTickCount() - start;
    if (used >= budget) return false;
    const DWORD wait = budget - used;
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    const int want = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
    const int n = ::send(s, data, want, 0);
    if (n == SOCKET_ERROR) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
