/*
 * Defines the hostile-service table and runs one row of it. RunRow opens the service's listener
 * (and, for the redirect rows, a second "thief" listener) and starts the row's script on the
 * server thread. It then posts a login on the calling thread, timing it and measuring that
 * thread's heap peak. When the post returns, it sets postDone, which makes Service::Accept, Pause
 * and Over end the script. After Join it collects the requests the service saw and counts the
 * connections waiting at the thief.
 */
#include "HostileServices.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "HeapCounter.h"
#include "net/PostForm.h"
#include "net/NetLimits.h"

using namespace net;

namespace hostile {

namespace {

// Rows that only the overall deadline can end expect an elapsed time between kDeadline - 100 and
// kDeadline + kSlackMs.
constexpr long long kDeadline = netlimits::kPostDeadlineMs;
// Room for a loaded machine (and Wine) beyond what the post promises.
constexpr long long kSlackMs = 2500;
// The ceiling for rows that the post must give up on early, long before the deadline; the test
// scales it with qztest::Scaled.
constexpr long long kQuickMs = 3000;
// What a bounded post may hold at its peak: the body bound with its growth, the read
// buffers, the request and the head.
constexpr long long kHeapBound = static_cast<long long>(netlimits::kMaxBodyBytes) * 3 / 2 + 1024 * 1024;
// How long a service goes on by itself at most.
constexpr auto kServiceLimit = std::chrono::milliseconds(kDeadline + 8000);

// The default target of UrlFor, so a redirect to it leads back to the same service.
const std::string kLoginTarget = "/qzus/userlogin.html";

// With no CRLF, find gives npos and the whole string is returned.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// The login service answers a redirect that goes elsewhere, then waits for the client.
void RedirectOnce(Service& s, const std::string& location) {
  // Only one connection is served. Keep-alive with Content-Length 0 leaves the client free to
  // reuse it. WaitClientClose then holds the socket for up to 5 s until the client closes.
  ServerConn* c = s.Accept();
  if (c == nullptr || !c->ReadRequest()) return;
  c->Send("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n");
  c->WaitClientClose(5000);
}

std::string NothingStolen(const Run& r) {
  // Passing means the redirect was not followed at all: nothing reached the thief, and the login
  // service saw only the first request.
  if (r.thiefConnections != 0) return "the other listener received " + std::to_string(r.thiefConnections) + " connection(s)";
  if (r.requests.size() != 1) return "the login service saw " + std::to_string(r.requests.size()) + " requests, not 1";
  return "";
}

}  // namespace

ServerConn* Service::Accept() {
  while (!Over()) {
    // Polling in 100 ms steps means Over is checked at least that often, so the script stops soon
    // after the post returns.
    if (ServerConn* c = server.Accept(100)) return c;
  }
  return nullptr;
}

bool Service::Pause(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  // Sleeps in 20 ms slices and checks Over between them, so a pause ends within about 20 ms of the
  // post finishing. The final check covers the time that ran out during the last slice.
  while (Clock::now() < until) {
    if (Over()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !Over();
}

// end_ is fixed by RunRow at kServiceLimit (the deadline plus 8 s) after the start, so a script
// ends even if postDone is never set.
bool Service::Over() const { return postDone_.load() || Clock::now() >= end_; }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  rows.push_back({"302 to another host", Thief::OtherHost,
                  [](Service& s) { RedirectOnce(s, "http://" + s.thief + "/steal"); }, 404, 0, kQuickMs, kHeapBound,
                  NothingStolen});
  rows.push_back({"302 to another host, scheme-relative", Thief::OtherHost,
                  [](Service& s) { RedirectOnce(s, "//" + s.thief + "/steal"); }, 404, 0, kQuickMs, kHeapBound,
                  NothingStolen});
  rows.push_back({"302 to another port of the same host", Thief::OtherPort,
                  [](Service& s) { RedirectOnce(s, "http://" + s.thief + "/other"); }, 404, 0, kQuickMs, kHeapBound,
                  NothingStolen});
  rows.push_back({"redirect loop to itself", Thief::None,
                  [](Service& s) {
                    // Every connection gets a 302 back to the login target and is closed. The loop
                    // ends only when Accept returns null, after the post is over.
                    while (ServerConn* c = s.Accept()) {
                      if (!c->ReadRequest()) return;
                      c->Send("HTTP/1.0 302 Found\r\nLocation: " + kLoginTarget + "\r\nContent-Length: 0\r\n\r\n");
                      c->Close();
                    }
                  },
                  302, 0, kQuickMs, kHeapBound,
                  [](const Run& r) {
                    // Exactly kMaxRequestsPerPost requests must arrive, with the last 302 handed
                    // back as the status: one fewer means the post gave up early, one more means
                    // it went past its limit.
                    return r.requests.size() == static_cast<std::size_t>(netlimits::kMaxRequestsPerPost)
                               ? std::string()
                               : std::to_string(r.requests.size()) + " requests, not the redirect maximum";
                  }});
  rows.push_back({"head one byte every 1.5 s", Thief::None,
                  [](Service& s) {
                    ServerConn* c = s.Accept();
                    if (c == nullptr || !c->ReadRequest()) return;
                    // At 1.5 s per byte, this head of just over 60000 bytes would take about 90000
                    // s. Only the post's deadline can end the row, hence the floor of kDeadline -
                    // 100.
                    const std::string head = "HTTP/1.0 200 OK\r\nX-Slow: " + std::string(60000, 's') + "\r\n\r\n";
                    for (char b : head) {
                      if (!s.Pause(1500) || !c->Send(std::string(1, b))) return;
                    }
                  },
                  404, kDeadline - 100, kDeadline + kSlackMs, kHeapBound, nullptr});
  rows.push_back({"a header line every 1.9 s, then 100 heads again and again", Thief::None,
                  [](Service& s) {
                    ServerConn* c = s.Accept();
                    if (c == nullptr || !c->ReadRequest()) return;
                    for (int head = 0; head < 33; ++head) {
                      if (!c->Send("HTTP/1.1 100 Continue\r\n")) return;
                      for (int i = 0; i < 100; ++i) {
                        // Each header line comes 1.9 s after the last, just inside the 2 s waits
                        // that the timeout test measures. Each 100-line head takes about 190 s, so
                        // again only the overall deadline stops the post.
                        if (!s.Pause(1900) || !c->Send("X-" + std::to_string(i) + ": v\r\n")) return;
                      }
                      if (!c->Send("\r\n")) return;
                    }
                  },
                  404, kDeadline - 100, kDeadline + kSlackMs, kHeapBound, nullptr});
  rows.push_back({"chunks of one byte behind 60 KiB size lines", Thief::None,
                  [](Service& s) {
                    ServerConn* c = s.Accept();
                    if (c == nullptr || !c->ReadRequest()) return;
                    // Each chunk is 5 + 61440 + 5 = 61450 bytes, of which one byte is body. The
                    // expected 404 within kQuickMs and under kHeapBound means these size lines
                    // must neither be buffered whole nor waited out.
                    const std::string chunk = "1 ;x=" + std::string(60 * 1024, 'a') + "\r\nz\r\n";
                    if (!c->Send("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
                    while (!s.Over() && c->Send(chunk)) {
                    }
                  },
                  404, 0, kQuickMs, kHeapBound, nullptr});
  rows.push_back({"15 redirects whose bodies are neither framed nor closed", Thief::None,
                  [](Service& s) {
                    // Every connection stays open, silent after its redirect head.
                    while (ServerConn* c = s.Accept()) {
                      if (!c->ReadRequest()) return;
                      // There is no Content-Length, and the connection is never closed. An
                      // HTTP/1.0 body is therefore unframed and never ends, and each follow-up
                      // opens a new connection. The Send result is ignored because the loop stops
                      // through Accept.
                      c->Send("HTTP/1.0 302 Found\r\nLocation: " + kLoginTarget + "\r\n\r\n");
                    }
                  },
                  404, kDeadline - 100, kDeadline + kSlackMs, kHeapBound, nullptr});
  rows.push_back({"200 MiB close-delimited body", Thief::None,
                  [](Service& s) {
                    ServerConn* c = s.Accept();
                    if (c == nullptr || !c->ReadRequest()) return;
                    // 200 blocks of 1 MiB, far past what kHeapBound allows the posting thread to
                    // hold (one and a half times kMaxBodyBytes plus 1 MiB). The 404 within
                    // kQuickMs means the post stops reading rather than buffering the rest.
                    const std::string block(1 << 20, 'b');
                    if (!c->Send("HTTP/1.0 200 OK\r\n\r\n")) return;
                    for (int i = 0; i < 200 && !s.Over(); ++i) {
                      if (!c->Send(block)) return;
                    }
                    // A close ends the body only if all 200 blocks went out first.
                    c->Close();
                  },
                  404, 0, kQuickMs, kHeapBound, nullptr});
  rows.push_back({"Location with a bare CR", Thief::None,
                  [](Service& s) {
                    ServerConn* first = s.Accept();
                    if (first == nullptr || !first->ReadRequest()) return;
                    // The bare CR sits inside the Location value. The check below expects it and
                    // the space to arrive percent-encoded in the follow-up request line, with no
                    // separate header line.
                    first->Send("HTTP/1.0 302 Found\r\nLocation: /a\rX: y\r\nContent-Length: 0\r\n\r\n");
                    first->Close();
                    ServerConn* second = s.Accept();
                    if (second == nullptr || !second->ReadRequest()) return;
                    second->Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
                    second->Close();
                  },
                  200, 0, kQuickMs, kHeapBound,
                  [](const Run& r) {
                    if (r.requests.size() != 2) return std::to_string(r.requests.size()) + " requests, not 2";
                    const std::string line = RequestLine(r.requests[1]);
                    // "/a\rX: y" becomes "/a%0DX:%20y", so the follow-up targets one path.
                    return line == "POST /a%0DX:%20y HTTP/1.0" ? std::string() : "follow-up request line: " + line;
                  }});
  rows.push_back({"chunk with an extension", Thief::None,
                  [](Service& s) {
                    ServerConn* c = s.Accept();
                    if (c == nullptr || !c->ReadRequest()) return;
                    // The ";n=v" extension must be skipped, leaving the five data bytes "hello" as
                    // the whole body.
                    c->Send("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;n=v\r\nhello\r\n0\r\n\r\n");
                    c->Close();
                  },
                  200, 0, kQuickMs, kHeapBound,
                  [](const Run& r) { return r.text == "hello" ? std::string() : "body '" + r.text + "'"; }});
  return rows;
}

Run RunRow(const Row& row) {
  Run run;
  LoopbackServer server;
  std::unique_ptr<LoopbackServer> thief;
  if (row.thief == Thief::OtherHost) thief = std::make_unique<LoopbackServer>(0, 0x7F000002);
  if (row.thief == Thief::OtherPort) thief = std::make_unique<LoopbackServer>(0);
  // The test asserts on listening before any other field, so the rest of run stays at its defaults
  // here.
  if (!server.Listening() || (thief != nullptr && !thief->Listening())) {
    run.listening = false;
    return run;
  }
  const std::string thiefAuthority =
      thief == nullptr ? std::string()
                       : (row.thief == Thief::OtherHost ? "127.0.0.2:" : "127.0.0.1:") + std::to_string(thief->Port());

  // Both service and script refer to this local by reference. server.Join below ends the thread
  // before it goes out of scope.
  std::atomic<bool> postDone{false};
  Service service(server, thiefAuthority, postDone, Clock::now() + kServiceLimit);
  // The script runs on the server thread. It gets the Service, not the server, so that Over
  // governs its pacing.
  server.Run([&](LoopbackServer&) { row.serve(service); });

  NameValueList list;
  list.Add("userid", "abcd");
  list.Add("password", "efgh#ij");
  const std::string url = server.UrlFor();
  std::string text;
  // The reserve is made before the heap baseline, so a short answer text needs no allocation
  // inside the measured window.
  text.reserve(64);
  const long long heapBefore = heapcount::ThreadLive();
  // The peak now equals live, so the difference below is the most this thread held above its
  // start. For example, live 10000 before and a peak of 1210000 give 1200000.
  heapcount::ResetThreadPeak();
  const auto start = Clock::now();
  run.status = PostForm(url, &list, text);
  run.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  run.peakHeapBytes = heapcount::ThreadPeak() - heapBefore;
  run.text = text;
  // Set only after the measurements, so the service keeps stalling for as long as the post runs.
  // Join then waits for the script to notice.
  postDone = true;
  server.Join();

  // Read after Join, so the script thread no longer touches connections.
  for (const auto& c : server.connections) run.requests.insert(run.requests.end(), c->requests.begin(), c->requests.end());
  run.connections = server.connections.size();
  // The post has returned: any connection it made to the thief waits in the queue by now.
  if (thief != nullptr) {
    while (thief->Accept(0) != nullptr) ++run.thiefConnections;
  }
  // thiefConnections was counted by draining the thief's queue with zero-wait accepts above.
  return run;
}

}  // namespace hostile
