// A stand-in for the local login service on 127.0.0.1:18611: a thread with a listening
// socket that records the raw bytes of each connection and answers by a script. Its sockets
// and request framing are the test services' own (TestSocket.h, RequestFrame.h).
// Windows-only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestHandles.h"
#include "TestSocket.h"

namespace qztest {

enum class ServiceScript {
  kImmediate200,  // answers "200 OK" with a short body as soon as the request is in
  kSlow,          // the same after `delayMs`
  kSilent,        // reads and never answers; keeps the connection until the client closes
  kClosed,        // closes each connection right after accepting it
};

struct ReceivedConnection {
  std::string bytes;          // everything the client sent, in order
  double acceptedAtMs = 0;    // NowMs() at accept
  double completeAtMs = 0;    // NowMs() when the last byte of the request (by its length) arrived
  bool complete = false;      // the whole request is in (testsock::FrameRequest)
};

// A socket listening on the login service's address, 127.0.0.1:18611. Another test's
// connection may still linger on the port, so binding is retried for up to 10 s. Empty when
// it could not listen, the reason in `error`.
testsock::UniqueSock ListenOnLoginPort(std::string* error);

class FakeLoginService {
 public:
  static constexpr unsigned short kPort = 18611;

  explicit FakeLoginService(ServiceScript script = ServiceScript::kImmediate200, DWORD delayMs = 0);
  ~FakeLoginService();
  FakeLoginService(const FakeLoginService&) = delete;
  FakeLoginService& operator=(const FakeLoginService&) = delete;

  // False when the port could not be bound (the reason in Error()).
  bool Listening() const { return listening_; }
  const std::string& Error() const { return error_; }

  std::vector<ReceivedConnection> Connections() const;
  size_t ConnectionCount() const;
  // Waits until `count` connections carried a complete request.
  bool WaitForRequests(size_t count, DWORD timeoutMs = 10000) const;

 private:
  void Serve();
  void Handle(testsock::UniqueSock client);

  ServiceScript script_;
  DWORD delay_ms_;
  bool listening_ = false;
  std::string error_;
  testsock::UniqueSock listener_;
  UniqueKernelHandle stop_;
  mutable std::mutex mutex_;
  std::vector<ReceivedConnection> connections_;
  std::thread thread_;
};

// The parts of a recorded HTTP request.
struct ParsedRequest {
  std::string requestLine;
  std::vector<std::string> headerLines;  // in order, without CR LF
  std::string body;
  bool ok = false;
};
ParsedRequest ParseRequest(const std::string& raw);

}  // namespace qztest
