// PostForm against a real service on 127.0.0.1: the bytes it receives, connections opened
// and closed, the real time-outs, and hostile answers.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>
#include <string>

#include "net/PostForm.h"
#include "LoginRequest.h"
#include "LoopbackServer.h"
#include "net/NetLimits.h"
#include "net/TcpSocket.h"
#include "TestSocket.h"
#include "PostResult.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

NameValueList Login(const std::string& user, const std::string& password) {
  NameValueList list;
  list.Add("userid", user);
  list.Add("password", password);
  return list;
}

PostResult PostTo(const std::string& url, const NameValueList* list) {
  PostResult r;
  r.status = PostForm(url, list, r.text);
  return r;
}

TEST(Loopback, LoginExchange) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  // Built with an explicit length, so the NUL and the bytes 0x80, 0xB5 and 0xFF all reach the
  // client and must come back unchanged.
  const std::string answerBody("\x80\xB5\xFF\0ok\r\n", 7);
  bool clientClosed = false;
  server.Run([&](LoopbackServer& s) {
    ServerConn* c = s.Accept();
    if (c == nullptr || !c->ReadRequest()) return;
    c->Send("HTTP/1.0 200 OK\r\nContent-Length: 7\r\nConnection: keep-alive\r\n\r\n");
    c->Send(answerBody);
    // Written on the script thread and read only after Join.
    clientClosed = c->WaitClientClose();
  });
  const NameValueList list = Login("abcd", "pa ss#\xB5&");
  const PostResult r = PostTo(server.UrlFor(), &list);
  server.Join();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text, answerBody);
  ASSERT_EQ(server.connections.size(), 1u);
  // The whole byte record is compared. Space becomes %20, '#' %23, the raw byte 0xB5 %B5 and '&'
  // %26.
  EXPECT_EQ(server.connections[0]->raw, qztest::ExpectedLoginRequest(server.Port(), "userid=abcd&password=pa%20ss%23%B5%26"));
  EXPECT_TRUE(clientClosed) << "a kept-alive connection is still closed before PostForm returns";
}

TEST(Loopback, DefaultPort) {
  LoopbackServer server(18611);
  // A fixed port can be in use on a shared machine, so the test skips rather than fails.
  if (!server.Listening()) GTEST_SKIP() << "port 18611 is taken on this machine";
  server.Run([](LoopbackServer& s) {
    ServerConn* c = s.Accept();
    if (c == nullptr || !c->ReadRequest()) return;
    // No length header: the body "welcome" ends only with the close.
    c->Send("HTTP/1.0 200 OK\r\n\r\nwelcome");
    c->Close();
  });
  const NameValueList list = Login("abcd", "abcdef");
  const PostResult r = PostTo("http://127.0.0.1:18611/qzus/userlogin.html", &list);
  server.Join();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text, "welcome");
  ASSERT_EQ(server.connections.size(), 1u);
  EXPECT_EQ(server.connections[0]->raw, qztest::ExpectedLoginRequest(18611, "userid=abcd&password=abcdef"));
}

TEST(Loopback, TwoCallsUseTwoConnections) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  int closedBeforeNext = 0;
  server.Run([&](LoopbackServer& s) {
    for (int i = 0; i < 2; ++i) {
      ServerConn* c = s.Accept();
      if (c == nullptr || !c->ReadRequest()) return;
      c->Send("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 1\r\n\r\n" + std::to_string(i));
      // A connection counts only if the client closed it after a single request, so neither post
      // reused the kept-alive socket.
      if (c->WaitClientClose() && c->requests.size() == 1) ++closedBeforeNext;
    }
  });
  EXPECT_EQ(PostTo(server.UrlFor(), nullptr).text, "0");
  EXPECT_EQ(PostTo(server.UrlFor(), nullptr).text, "1");
  server.Join();
  EXPECT_EQ(server.connections.size(), 2u);
  EXPECT_EQ(closedBeforeNext, 2);
}

TEST(Loopback, NothingListeningFailsAtOnce) {
  std::uint16_t port = 0;
  {
    // The probe closes its listener at the end of the block, so the post below almost surely meets
    // a refused connect.
    LoopbackServer probe;  // take a free port, then let it go
    ASSERT_TRUE(probe.Listening());
    port = probe.Port();
  }
  const auto start = Clock::now();
  const PostResult r = PostTo("http://127.0.0.1:" + std::to_string(port) + "/qzus/userlogin.html", nullptr);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.text, "");
  // Half the read timeout is the bound, so a post that waited a read timeout after a refusal
  // fails.
  EXPECT_LT(MsSince(start), netlimits::kReadTimeoutMs / 2) << "a refused connect must not wait";
}

TEST(Loopback, ConnectTimeOut) {
  // A listener that never accepts, with its queue filled: further handshakes get no answer.
  std::uint16_t port = 0;
  // Backlog 1 and no accepts. Fillers connect with a 300 ms limit until one times out, which shows
  // the queue is full.
  testsock::UniqueSock listener(testsock::Listen(0, &port, 1));
  ASSERT_TRUE(listener);
  std::vector<std::unique_ptr<TcpSocket>> fillers;
  bool full = false;
  for (int i = 0; i < 32 && !full; ++i) {
    NetError error = NetError::None;
    auto s = TcpSocket::Connect("127.0.0.1", port, 300, error);
    if (s != nullptr) fillers.push_back(std::move(s));
    full = error == NetError::ConnectTimeout;
  }
  // Some systems accept handshakes beyond the backlog; then no connect can stall, and the test
  // cannot run.
  if (!full) GTEST_SKIP() << "this system answers handshakes beyond the listen queue";
  const auto start = Clock::now();
  const PostResult r = PostTo("http://127.0.0.1:" + std::to_string(port) + "/qzus/userlogin.html", nullptr);
  const long long ms = MsSince(start);
  // The listener is closed only after timing, so the post met a full queue throughout. The fillers
  // close at the end of the test.
  listener.reset();
  EXPECT_EQ(r.status, 404);
  EXPECT_GE(ms, netlimits::kConnectTimeoutMs - 500);
  // The wait must be the connect timeout itself, within -500 ms and +3000 ms.
  EXPECT_LE(ms, netlimits::kConnectTimeoutMs + 3000);
}

TEST(Loopback, Redirects) {
  const struct {
    const char* name;
    std::string redirect;  // first answer
    std::size_t connections;
  } cases[] = {
      {"keep-alive: same connection", "HTTP/1.0 302 Found\r\nLocation: /qzus/next.html\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", 1},
      {"close: new connection", "HTTP/1.0 302 Found\r\nLocation: next.html\r\nContent-Length: 0\r\n\r\n", 2},
  };
  for (const auto& c : cases) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.Run([&](LoopbackServer& s) {
      ServerConn* first = s.Accept();
      if (first == nullptr || !first->ReadRequest()) return;
      first->Send(c.redirect);
      ServerConn* second = first;
      if (c.connections == 2) {
        second = s.Accept();
        if (second == nullptr) return;
      }
      if (!second->ReadRequest()) return;
      second->Send("HTTP/1.0 200 OK\r\n\r\nmoved here");
      second->Close();
    });
    const NameValueList list = Login("abcd", "abcdef");
    const PostResult r = PostTo(server.UrlFor(), &list);
    server.Join();
    EXPECT_EQ(r.status, 200) << c.name;
    EXPECT_EQ(r.text, "moved here") << c.name;
    ASSERT_EQ(server.connections.size(), c.connections) << c.name;
    const std::string& followUp = server.connections.back()->requests.back();
    EXPECT_EQ(followUp.substr(0, followUp.find("\r\n")), "POST /qzus/next.html HTTP/1.0") << c.name;
    // The redirect is followed with the same method and the same form body.
    EXPECT_NE(followUp.find("\r\n\r\nuserid=abcd&password=abcdef"), std::string::npos) << c.name;
  }
}

TEST(Loopback, RedirectLimitAndHttps) {
  LoopbackServer server;
  ASSERT_TRUE(server.Listening());
  server.Run([](LoopbackServer& s) {
    // The loop ends after 3 s with no new connection, so Join lasts about 3 s past the post.
    while (ServerConn* c = s.Accept(3000)) {
      if (!c->ReadRequest()) return;
      c->Send("HTTP/1.0 302 Found\r\nLocation: /qzus/userlogin.html\r\nContent-Length: 0\r\n\r\n");
      c->Close();
    }
  });
  const PostResult r = PostTo(server.UrlFor(), nullptr);
  server.Join();
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.text, "");
  // One connection per request, each closed after its 302, gives exactly kMaxRequestsPerPost
  // connections.
  EXPECT_EQ(server.connections.size(), static_cast<std::size_t>(netlimits::kMaxRequestsPerPost));

  LoopbackServer secure;
  ASSERT_TRUE(secure.Listening());
  secure.Run([](LoopbackServer& s) {
    ServerConn* c = s.Accept();
    if (c != nullptr && c->ReadRequest()) c->Send("HTTP/1.0 301 Moved\r\nLocation: https://127.0.0.1/\r\n\r\n");
  });
  // A redirect to https is not followed; the post returns 404 instead.
  EXPECT_EQ(PostTo(secure.UrlFor(), nullptr).status, 404);
  secure.Join();
}

TEST(Loopback, ErrorStatusesAreNotRetried) {
  for (const char* answer : {"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"qz\"\r\n\r\n",
                             "HTTP/1.0 500 Internal\r\nContent-Length: 4\r\n\r\noops"}) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.Run([&](LoopbackServer& s) {
      ServerConn* c = s.Accept();
      if (c == nullptr || !c->ReadRequest()) return;
      c->Send(answer);
      c->Close();
      // A 500 ms wait for a second connection: if the post retried, it would appear in connections
      // and the count check would fail.
      s.Accept(500);  // a retry would show up here
    });
    const PostResult r = PostTo(server.UrlFor(), nullptr);
    server.Join();
    EXPECT_EQ(r.status, 404) << answer;
    EXPECT_EQ(r.text, "") << answer;
    EXPECT_EQ(server.connections.size(), 1u) << answer;
  }
}

TEST(Loopback, HostileAnswers) {
  // No blank line ever ends this head; after 1 MiB the close comes instead.
  const std::string hugeHead = "HTTP/1.0 200 OK\r\n" + std::string(1 << 20, 'h');
  const struct {
    const char* name;
    std::string answer;
    int status;
    std::string text;
  } cases[] = {
      {"megabyte header block", hugeHead, 404, ""},
      {"huge declared length, few bytes", "HTTP/1.0 200 OK\r\nContent-Length: 9999999999999\r\n\r\nfew", 200, "few"},
      {"negative chunk size", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-10\r\nabc", 200, ""},
      {"overflowing chunk size", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFFFF\r\nabc", 200, ""},
      {"chunk larger than what comes", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFF\r\nabc", 404, ""},
      {"binary junk", std::string("\0\xFF\r\n\n\r\x80junk", 11), 404, ""},
  };
  for (const auto& c : cases) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.Run([&](LoopbackServer& s) {
      ServerConn* conn = s.Accept();
      if (conn == nullptr || !conn->ReadRequest()) return;
      conn->Send(c.answer);
      conn->Close();
    });
    const PostResult r = PostTo(server.UrlFor(), nullptr);
    server.Join();
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
  }
}

// The real waits, run side by side so the suite waits about 6 s rather than the sum.
TEST(Loopback, TimeOuts) {
  // silent accepts but never reads or answers; unframed sends a 200 with no length and then
  // stalls.
  LoopbackServer silent;
  LoopbackServer unframed;
  ASSERT_TRUE(silent.Listening());
  ASSERT_TRUE(unframed.Listening());
  // Set on the script threads and read only after Join.
  Clock::time_point silentAccepted{}, lastByteSent{};
  silent.Run([&](LoopbackServer& s) {
    ServerConn* c = s.Accept();
    if (c == nullptr) return;
    silentAccepted = Clock::now();
    c->WaitClientClose(20000);
  });
  unframed.Run([&](LoopbackServer& s) {
    ServerConn* c = s.Accept();
    if (c == nullptr || !c->ReadRequest()) return;
    c->Send("HTTP/1.0 200 OK\r\n\r\nfirst");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the service's own pace
    c->Send("second");
    lastByteSent = Clock::now();
    c->WaitClientClose(20000);
  });
  // Both posts run at once, so the suite waits for the longer one, not for their sum.
  auto silentRun = std::async(std::launch::async, [&] {
    const PostResult r = PostTo(silent.UrlFor(), nullptr);
    return std::make_pair(r, Clock::now());
  });
  auto unframedRun = std::async(std::launch::async, [&] {
    const PostResult r = PostTo(unframed.UrlFor(), nullptr);
    return std::make_pair(r, Clock::now());
  });
  const auto silentResult = silentRun.get();
  const auto unframedResult = unframedRun.get();
  silent.Join();
  unframed.Join();

  EXPECT_EQ(silentResult.first.status, 404);
  const auto silentMs = std::chrono::duration_cast<std::chrono::milliseconds>(silentResult.second - silentAccepted).count();
  // Measured from the accept, so the connect time is left out.
  EXPECT_GE(silentMs, 5000) << "three 2 s waits: status line, header block, body";
  EXPECT_LE(silentMs, 9000);

  EXPECT_EQ(unframedResult.first.status, 404);
  EXPECT_EQ(unframedResult.first.text, "");
  // Measured from the last byte sent, so only the final wait for more body counts. That wait ends
  // in 404 with empty text.
  const auto unframedMs = std::chrono::duration_cast<std::chrono::milliseconds>(unframedResult.second - lastByteSent).count();
  EXPECT_GE(unframedMs, 1500) << "one 2 s wait after the last byte";
  EXPECT_LE(unframedMs, 4500);
}

}  // namespace
