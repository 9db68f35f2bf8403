#include "LoopbackServer.h"

#include <cstdlib>
#include <cstring>

namespace {

// Content-Length of a request head, 0 when absent.
std::size_t DeclaredLength(const std::string& head) {
  const char* key = "\r\nContent-Length: ";
  const std::size_t at = head.find(key);
  if (at == std::string::npos) return 0;
  return static_cast<std::size_t>(std::strtoul(head.c_str() + at + std::strlen(key), nullptr, 10));
}

}  // namespace

ServerConn::~ServerConn() { Close(); }

int ServerConn::RecvSome(int timeoutMs) {
  char buffer[16384];
  const int n = testsock::Recv(sock_, buffer, sizeof buffer, timeoutMs);
  if (n > 0) {
    raw.append(buffer, static_cast<std::size_t>(n));
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  return n;
}

bool ServerConn::ReadRequest(int timeoutMs) {
  for (;;) {
    const std::size_t headEnd = pending_.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const std::size_t total = headEnd + 4 + DeclaredLength(pending_.substr(0, headEnd + 2));
      if (pending_.size() >= total) {
        requests.push_back(pending_.substr(0, total));
        pending_.erase(0, total);
        return true;
      }
    }
    if (RecvSome(timeoutMs) <= 0) return false;
  }
}

bool ServerConn::Send(const std::string& bytes) { return testsock::Send(sock_, bytes.data(), bytes.size()); }

void ServerConn::Close() {
  testsock::Close(sock_);
  sock_ = testsock::kInvalid;
}

bool ServerConn::WaitClientClose(int timeoutMs) {
  for (;;) {
    const int n = RecvSome(timeoutMs);
    if (n == testsock::kClosed || n == testsock::kError) return true;
    if (n == testsock::kTimeout) return false;
  }
}

LoopbackServer::LoopbackServer(std::uint16_t port, std::uint32_t address) {
  listener_ = testsock::Listen(port, &port_, 64, address);
}

LoopbackServer::~LoopbackServer() {
  Join();
  connections.clear();
  testsock::Close(listener_);
}

std::string LoopbackServer::UrlFor(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackServer::Run(Script script) {
  thread_ = std::thread([this, script = std::move(script)] { script(*this); });
}

void LoopbackServer::Join() {
  if (thread_.joinable()) thread_.join();
}

ServerConn* LoopbackServer::Accept(int timeoutMs) {
  const testsock::Sock s = testsock::Accept(listener_, timeoutMs);
  if (s == testsock::kInvalid) return nullptr;
  connections.push_back(std::make_unique<ServerConn>(s));
  return connections.back().get();
}
