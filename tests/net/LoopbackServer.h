// A scripted service on 127.0.0.1 for the socket tests: a thread with a listening socket
// runs the test's script (accept, read requests, answer, pause, close) and records every
// byte it received. Inspect the record after Join().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestSocket.h"

class ServerConn {
 public:
  explicit ServerConn(testsock::UniqueSock s) : sock_(std::move(s)) {}

  // Reads one whole request, framed by testsock::FrameRequest (the head up to the empty
  // line, then Content-Length bytes), and appends it to requests; false when the client
  // closed or nothing came in time.
  bool ReadRequest(int timeoutMs = 10000);
  // False once the client is gone.
  bool Send(const std::string& bytes);
  void Close();
  // True when the client closed its side within the time (bytes sent meanwhile are kept).
  bool WaitClientClose(int timeoutMs = 15000);

  std::vector<std::string> requests;
  std::string raw;  // everything received, in order

 private:
  int RecvSome(int timeoutMs);
  testsock::UniqueSock sock_;
  std::string pending_;
};

class LoopbackServer {
 public:
  using Script = std::function<void(LoopbackServer&)>;

  // port 0: an ephemeral port. Listening starts before the constructor returns. address:
  // a loopback address in host order (127.0.0.1 unless given).
  explicit LoopbackServer(std::uint16_t port = 0, std::uint32_t address = testsock::kLoopbackAddress);
  ~LoopbackServer();

  bool Listening() const { return static_cast<bool>(listener_); }
  std::uint16_t Port() const { return port_; }
  std::string UrlFor(const std::string& target = "/qzus/userlogin.html") const;

  void Run(Script script);
  void Join();

  // For the script: the next connection, or null after the wait.
  ServerConn* Accept(int timeoutMs = 10000);

  std::vector<std::unique_ptr<ServerConn>> connections;

 private:
  std::uint16_t port_ = 0;  // before the listener, which sets it as it is made
  testsock::UniqueSock listener_;
  std::thread thread_;
};
