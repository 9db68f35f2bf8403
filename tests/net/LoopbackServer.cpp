/*
 * Scripted loopback service. LoopbackServer owns the listening socket, the script's thread and
 * every accepted ServerConn. Accept wraps each new socket and keeps it in connections. A
 * ServerConn records all bytes it receives in raw, and keeps the not yet framed ones in pending_,
 * from which ReadRequest cuts whole requests. Only the script thread uses connections until Join.
 */
#include "LoopbackServer.h"

#include "RequestFrame.h"

int ServerConn::RecvSome(int timeoutMs) {
  char buffer[16384];
  // A positive n is a byte count; any other value is passed through as one of testsock's codes
  // (closed, error, timeout).
  const int n = testsock::Recv(sock_.get(), buffer, sizeof buffer, timeoutMs);
  if (n > 0) {
    raw.append(buffer, static_cast<std::size_t>(n));
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  return n;
}

bool ServerConn::ReadRequest(int timeoutMs) {
  for (;;) {
    const testsock::RequestFrame frame = testsock::FrameRequest(pending_);
    // Bytes already buffered are framed before reading, so a second request that arrived together
    // with the first is returned without another receive. Any excess stays in pending_.
    if (frame.CompleteIn(pending_.size())) {
      requests.push_back(pending_.substr(0, frame.Total()));
      pending_.erase(0, frame.Total());
      return true;
    }
    // The timeout applies to each receive, so a client that trickles bytes can keep this loop
    // going much longer than timeoutMs.
    if (RecvSome(timeoutMs) <= 0) return false;
  }
}

bool ServerConn::Send(const std::string& bytes) { return testsock::Send(sock_.get(), bytes.data(), bytes.size()); }

void ServerConn::Close() { sock_.reset(); }

bool ServerConn::WaitClientClose(int timeoutMs) {
  for (;;) {
    const int n = RecvSome(timeoutMs);
    // A receive error counts as closed. Bytes that arrive meanwhile just loop again, and each
    // receive restarts the wait.
    if (n == testsock::kClosed || n == testsock::kError) return true;
    if (n == testsock::kTimeout) return false;
  }
}

// port_ is declared before listener_, so it is initialised first and Listen can then write the
// real ephemeral port into it.
LoopbackServer::LoopbackServer(std::uint16_t port, std::uint32_t address)
    : listener_(testsock::Listen(port, &port_, 64, address)) {}

LoopbackServer::~LoopbackServer() {
  // Joining first ensures the script thread has stopped before the connections it may still use
  // are destroyed.
  Join();
  connections.clear();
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
  testsock::UniqueSock s(testsock::Accept(listener_.get(), timeoutMs));
  if (!s) return nullptr;
  // Each ServerConn lives in its own unique_ptr, so the pointer returned stays valid when the
  // vector grows, until the destructor clears it.
  connections.push_back(std::make_unique<ServerConn>(std::move(s)));
  return connections.back().get();
}
