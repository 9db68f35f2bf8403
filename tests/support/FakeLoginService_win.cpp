// The fake login service: accept, record, answer by script.
#include "FakeLoginService.h"

#include <ws2tcpip.h>

#include <cstdlib>

#include "UiTestHost.h"

namespace qztest {

namespace {
struct WinsockUse {
  WinsockUse() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockUse() { WSACleanup(); }
};

// Length of the request framed by its header block and Content-Length; 0 while unknown.
size_t ExpectedLength(const std::string& bytes) {
  size_t end = bytes.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  size_t body_start = end + 4;
  size_t length = 0;
  size_t pos = 0;
  const std::string head = bytes.substr(0, end + 2);
  while ((pos = head.find("\r\n", pos)) != std::string::npos) {
    pos += 2;
    static const char kName[] = "content-length:";
    if (head.size() - pos >= sizeof kName - 1 &&
        _strnicmp(head.c_str() + pos, kName, sizeof kName - 1) == 0)
      length = std::strtoul(head.c_str() + pos + sizeof kName - 1, nullptr, 10);
  }
  return body_start + length;
}

bool Readable(SOCKET s, DWORD ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
  return select(0, &set, nullptr, nullptr, &tv) > 0;
}

void SendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

const char kAnswer[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nOK";
}  // namespace

UniqueSocket ListenOnLoginPort(std::string* error) {
  static WinsockUse winsock;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(FakeLoginService::kPort);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  UniqueSocket listener;
  std::string reason;
  // Another test's connection may still linger on the port: retry for a while.
  WaitUntil(
      [&] {
        listener.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        BOOL yes = TRUE;
        setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
        if (bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listener.get(), 8) == 0)
          return true;
        reason = "cannot listen on 127.0.0.1:18611 (error " + std::to_string(WSAGetLastError()) + ")";
        listener.reset();
        return false;
      },
      10000);
  if (error) *error = listener ? std::string() : reason;
  return listener;
}

FakeLoginService::FakeLoginService(ServiceScript script, DWORD delayMs)
    : script_(script), delay_ms_(delayMs), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  listener_ = ListenOnLoginPort(&error_);
  listening_ = static_cast<bool>(listener_);
  if (listening_) thread_ = std::thread([this] { Serve(); });
}

FakeLoginService::~FakeLoginService() {
  SetEvent(stop_.get());
  if (thread_.joinable()) thread_.join();
}

void FakeLoginService::Serve() {
  while (WaitForSingleObject(stop_.get(), 0) != WAIT_OBJECT_0) {
    if (!Readable(listener_.get(), 20)) continue;
    UniqueSocket client(accept(listener_.get(), nullptr, nullptr));
    if (client) Handle(std::move(client));
  }
}

void FakeLoginService::Handle(UniqueSocket client) {
  size_t index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back(ReceivedConnection{});
    connections_.back().acceptedAtMs = NowMs();
    index = connections_.size() - 1;
  }
  if (script_ == ServiceScript::kClosed) return;  // closed on leaving

  auto stopped = [this] { return WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0; };
  std::string bytes;
  bool complete = false, closed = false;
  const double give_up = NowMs() + 10000;
  while (!complete && !closed && !stopped() && NowMs() < give_up) {
    if (!Readable(client.get(), 20)) continue;
    char buf[4096];
    int n = recv(client.get(), buf, sizeof buf, 0);
    if (n <= 0) {
      closed = true;
      break;
    }
    bytes.append(buf, static_cast<size_t>(n));
    size_t expected = ExpectedLength(bytes);
    complete = expected != 0 && bytes.size() >= expected;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_[index].bytes = bytes;
    if (complete) {
      connections_[index].complete = true;
      connections_[index].completeAtMs = NowMs();
    }
  }
  if (closed) return;

  switch (script_) {
    case ServiceScript::kSlow:
      if (WaitForSingleObject(stop_.get(), delay_ms_) == WAIT_OBJECT_0) return;
      [[fallthrough]];
    case ServiceScript::kImmediate200:
      SendAll(client.get(), kAnswer);
      shutdown(client.get(), SD_SEND);
      // Let the client read to the end before the socket goes.
      for (double until = NowMs() + 3000; NowMs() < until && !stopped();) {
        if (!Readable(client.get(), 20)) continue;
        char buf[256];
        if (recv(client.get(), buf, sizeof buf, 0) <= 0) break;
      }
      return;
    case ServiceScript::kSilent:
      while (!stopped()) {
        if (!Readable(client.get(), 20)) continue;
        char buf[256];
        if (recv(client.get(), buf, sizeof buf, 0) <= 0) break;
      }
      return;
    case ServiceScript::kClosed:
      return;
  }
}

std::vector<ReceivedConnection> FakeLoginService::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

size_t FakeLoginService::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_.size();
}

bool FakeLoginService::WaitForRequests(size_t count, DWORD timeoutMs) const {
  return WaitUntil(
      [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t done = 0;
        for (const auto& c : connections_) done += c.complete ? 1 : 0;
        return done >= count;
      },
      timeoutMs);
}

ParsedRequest ParseRequest(const std::string& raw) {
  ParsedRequest parsed;
  size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return parsed;
  size_t pos = 0;
  size_t eol = raw.find("\r\n");
  parsed.requestLine = raw.substr(0, eol);
  pos = eol + 2;
  while (pos < end + 2) {
    eol = raw.find("\r\n", pos);
    parsed.headerLines.push_back(raw.substr(pos, eol - pos));
    pos = eol + 2;
  }
  parsed.body = raw.substr(end + 4);
  parsed.ok = true;
  return parsed;
}

}  // namespace qztest
