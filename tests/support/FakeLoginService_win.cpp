// The fake login service: accept, record, answer by script.
#include "FakeLoginService.h"

#include <limits>

#include "RequestFrame.h"
#include "UiTestHost.h"

namespace qztest {

namespace {

// Every wait of the service's thread is this short, so it notices the stop at once.
constexpr int kPollMs = 20;

// HTTP/1.0 with a Content-Length of 2, which matches the "OK" body.
const char kAnswer[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nOK";

// Reads and drops what the client still sends until it closes, `until` passes (NowMs) or
// `stopped` says so.
template <class Stopped>
void DrainUntilClosed(testsock::Sock client, double until, Stopped stopped) {
  char buf[256];
  while (NowMs() < until && !stopped()) {
    const int n = testsock::Recv(client, buf, sizeof buf, kPollMs);
    // A timeout keeps draining. Zero (the client closed) or an error ends it.
    if (n != testsock::kTimeout && n <= 0) return;
  }
}

}  // namespace

testsock::UniqueSock ListenOnLoginPort(std::string* error) {
  testsock::UniqueSock listener;
  int code = 0;
  // Another test's connection may still linger on the port: retry for a while.
  WaitUntil(
      [&] {
        // Backlog 8. Each try replaces the socket that failed before, and `code` keeps the last
        // error.
        listener.reset(testsock::Listen(FakeLoginService::kPort, nullptr, 8));
        if (!listener) code = testsock::LastError();
        return static_cast<bool>(listener);
      },
      10000);
  if (error) *error = listener ? std::string() : "cannot listen on 127.0.0.1:18611 (error " + std::to_string(code) + ")";
  return listener;
}

FakeLoginService::FakeLoginService(ServiceScript script, DWORD delayMs)
    : script_(script), delay_ms_(delayMs), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  listener_ = ListenOnLoginPort(&error_);
  listening_ = static_cast<bool>(listener_);
  if (listening_) thread_ = std::thread([this] { Serve(); });
}

FakeLoginService::~FakeLoginService() {
  // Signals stop before the join. Every wait on the thread lasts at most kPollMs or watches the
  // event, so the join ends soon.
  SetEvent(stop_.get());
  if (thread_.joinable()) thread_.join();
}

void FakeLoginService::Serve() {
  while (WaitForSingleObject(stop_.get(), 0) != WAIT_OBJECT_0) {
    // Connections are served one at a time on this thread, so a later connection waits in the
    // backlog until Handle returns.
    testsock::UniqueSock client(testsock::Accept(listener_.get(), kPollMs));
    if (client) Handle(std::move(client));
  }
}

void FakeLoginService::Handle(testsock::UniqueSock client) {
  size_t index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The record is added before any read, so ConnectionCount also counts connections that the
    // kClosed script drops.
    connections_.push_back(ReceivedConnection{});
    connections_.back().acceptedAtMs = NowMs();
    index = connections_.size() - 1;
  }
  // Returning destroys the UniqueSock, which closes the connection.
  if (script_ == ServiceScript::kClosed) return;  // closed on leaving

  auto stopped = [this] { return WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0; };
  std::string bytes;
  bool complete = false, closed = false;
  // After 10 s without a complete request the loop stops reading, and the script still answers.
  const double give_up = NowMs() + 10000;
  while (!complete && !closed && !stopped() && NowMs() < give_up) {
    char buf[4096];
    const int n = testsock::Recv(client.get(), buf, sizeof buf, kPollMs);
    if (n == testsock::kTimeout) continue;
    if (n <= 0) {
      closed = true;
      break;
    }
    bytes.append(buf, static_cast<size_t>(n));
    // Framing runs over the whole buffer each time, and the bytes are copied under the lock, so
    // Connections() also shows requests that are only partly in.
    complete = testsock::FrameRequest(bytes).CompleteIn(bytes.size());
    std::lock_guard<std::mutex> lock(mutex_);
    connections_[index].bytes = bytes;
    if (complete) {
      connections_[index].complete = true;
      connections_[index].completeAtMs = NowMs();
    }
  }
  // A client that closed before its request was complete gets no answer.
  if (closed) return;

  switch (script_) {
    case ServiceScript::kSlow:
      // The delay waits on the stop event, so destroying the service does not sit out `delay_ms_`.
      if (WaitForSingleObject(stop_.get(), delay_ms_) == WAIT_OBJECT_0) return;
      [[fallthrough]];
    case ServiceScript::kImmediate200:
      // sizeof - 1 leaves out the terminating null.
      testsock::Send(client.get(), kAnswer, sizeof kAnswer - 1);
      testsock::ShutdownWrite(client.get());
      // Let the client read to the end before the socket goes.
      DrainUntilClosed(client.get(), NowMs() + 3000, stopped);
      return;
    case ServiceScript::kSilent:
      // An infinite deadline means only the client closing or the stop ends the connection.
      DrainUntilClosed(client.get(), std::numeric_limits<double>::infinity(), stopped);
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
        // Counts only complete requests, not every connection.
        for (const auto& c : connections_) done += c.complete ? 1 : 0;
        return done >= count;
      },
      timeoutMs);
}

// "GET / HTTP/1.0\r\nHost: x\r\n\r\nhi" gives the request line "GET / HTTP/1.0", the headers
// ["Host: x"] and the body "hi". Without a blank line, ok stays false and every field stays empty.
ParsedRequest ParseRequest(const std::string& raw) {
  ParsedRequest parsed;
  size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return parsed;
  size_t pos = 0;
  size_t eol = raw.find("\r\n");
  parsed.requestLine = raw.substr(0, eol);
  pos = eol + 2;
  // The loop stops at the blank line. With no headers, pos already equals end + 2 and the list
  // stays empty.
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
