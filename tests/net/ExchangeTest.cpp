// Whole posts over scripted connections: the request on the wire, what each answer
// becomes, redirects and the waits, all on a virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/HttpComm.h"
#include "LoginRequest.h"
#include "net/NetLimits.h"
#include "ScriptedNetwork.h"
#include "PostResult.h"

using namespace net;

namespace {

using scripted::Connection;
using scripted::Network;
using qztest::LoginRequestHead;

const std::string kUrl = "http://127.0.0.1:18611/qzus/userlogin.html";

// Builds the two-line login list. With "abcd" and "abcdef" the body is "userid=abcd" (11) + "&"
// (1) + "password=abcdef" (15) = 27 bytes, which is where the later lengths of 27 come from.
NameValueList Login(const std::string& user, const std::string& password) {
  NameValueList list;
  list.Add("userid", user);
  list.Add("password", password);
  return list;
}

// Connector and clock both come from the same scripted network, so every connection opened and
// every virtual millisecond waited is recorded in net for the checks. The post's status is its
// return value, and r.text receives the answer text.
PostResult Post(Network& net, const NameValueList* list, const std::string& url = kUrl) {
  PostResult r;
  r.status = PostFormOver(net.MakeConnector(), url, list, r.text, net.MakeClock());
  return r;
}

// Only the first net.opened connections are checked; scripted connections the post never reached
// are not expected to be released.
void ExpectAllReleased(const Network& net) {
  for (std::size_t i = 0; i < net.opened; ++i) EXPECT_TRUE(net.connections[i]->released) << "connection " << i;
}

// The head and the body go out as two separate writes, and the head's length field is body.size()
// after encoding.
TEST(Request, LoginBytesInTwoWrites) {
  Network net;
  net.Add().Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok").Close();
  const NameValueList list = Login("abcd", "p a#%[]\xB5\x80&=+");
  const PostResult r = Post(net, &list);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text, "ok");
  ASSERT_EQ(net.opened, 1u);
  const auto& writes = net.connections[0]->writes;
  // Traced from the input: blank becomes %20, "#" %23, "%" %25, "[" and "]" %5B and %5D, 0xB5
  // becomes %B5, "&" %26 and "+" %2B, while 0x80 and "=" stay as they are.
  const std::string body = "userid=abcd&password=p%20a%23%25%5B%5D%B5\x80%26=%2B";
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], LoginRequestHead("/qzus/userlogin.html", "127.0.0.1:18611", body.size()));
  EXPECT_EQ(writes[1], body);
  EXPECT_EQ(net.connections[0]->url.port, 18611);
  ExpectAllReleased(net);
}

TEST(Request, EmptyOrAbsentListPostsNoBody) {
  const NameValueList empty;
  // A null list and an empty list must give the same request: a head with length 0 and no second
  // write.
  for (const NameValueList* list : {static_cast<const NameValueList*>(nullptr), &empty}) {
    Network net;
    net.Add().Send("HTTP/1.0 200 OK\r\n\r\n").Close();
    EXPECT_EQ(Post(net, list).status, 200);
    ASSERT_EQ(net.connections[0]->writes.size(), 1u);  // nothing follows the head
    EXPECT_EQ(net.connections[0]->writes[0], LoginRequestHead("/qzus/userlogin.html", "127.0.0.1:18611", 0));
  }
}

TEST(Request, Port80AndQueryOnTheRequestLine) {
  Network net;
  net.Add().Send("HTTP/1.0 200 OK\r\n\r\n").Close();
  const NameValueList list = Login("abcd", "abcdef");
  Post(net, &list, "http://127.0.0.1/cgi/a.html?x=%41 b");
  // Without a port in the URL, the Host value carries none. The query, including "%41" and the
  // blank, reaches the request line exactly as given, and the length 27 is the encoded Login body.
  EXPECT_EQ(net.connections[0]->writes[0], LoginRequestHead("/cgi/a.html?x=%41 b", "127.0.0.1", 27));
}

TEST(Request, CallersListStaysUnencoded) {
  Network net;
  net.Add().Send("HTTP/1.0 200 OK\r\n\r\n").Close();
  const NameValueList list = Login("abcd", "50% off here");
  // Encoding works on a copy, so the caller's lines, including the "%" in the password, must read
  // the same after the post.
  const std::vector<std::string> before = list.Lines();
  Post(net, &list);
  EXPECT_EQ(list.Lines(), before);
  EXPECT_EQ(net.connections[0]->writes[1], "userid=abcd&password=50%25%20off%20here");
}

// Post reports only 2xx answers with their status and text; every other answer or failure comes
// back as 404 with empty text. Interim 1xx heads are skipped, and a 204 drops whatever follows its
// head.
TEST(Outcome, EachStatusClass) {
  // Built with an explicit length so the embedded zero byte stays. With no length header, the 200
  // body runs until close and must arrive byte for byte.
  const std::string binary("\x80\xFF\0\xB5zz", 6);
  const struct {
    const char* name;
    std::string answer;
    int status;
    std::string text;
  } cases[] = {
      {"200 keeps the bytes", "HTTP/1.0 200 OK\r\n\r\n" + binary, 200, binary},
      {"299", "HTTP/1.1 299 Odd\r\nContent-Length: 1\r\n\r\nx", 299, "x"},
      {"100 then 200", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", 200, "hi"},
      {"204 drops its body", "HTTP/1.0 204 No Content\r\n\r\nstray", 204, ""},
      {"500", "HTTP/1.0 500 Oops\r\nContent-Length: 3\r\n\r\nbad", 404, ""},
      {"real 404", "HTTP/1.0 404 Not Found\r\n\r\nnope", 404, ""},
      {"401 with a challenge", "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n", 404, ""},
      {"407", "HTTP/1.0 407 Proxy\r\n\r\n", 404, ""},
      {"304 without Location", "HTTP/1.0 304 Not Modified\r\n\r\n", 404, ""},
      {"101", "HTTP/1.1 101 Switching\r\n\r\n", 404, ""},
      {"status without a number", "HTTP/1.0 OK\r\n\r\nbody", 404, ""},
      {"negative status", "HTTP/1.0 -5 odd\r\n\r\n", 404, ""},
      {"302 going nowhere", "HTTP/1.0 302 Found\r\nContent-Length: 0\r\n\r\n", 404, ""},
      {"closed without an answer", "", 404, ""},
      {"closed inside the head", "HTTP/1.0 200 OK\r\nContent-", 404, ""},
  };
  for (const auto& c : cases) {
    Network net;
    net.Add().Send(c.answer).Close();
    const NameValueList list = Login("abcd", "abcdef");
    const PostResult r = Post(net, &list);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
    // One connection and two writes per case show that a failed answer is never retried.
    EXPECT_EQ(net.opened, 1u) << c.name << ": no second attempt";
    EXPECT_EQ(net.connections[0]->writes.size(), 2u) << c.name;
    ExpectAllReleased(net);
  }
}

TEST(Outcome, NothingListening) {
  // With nothing scripted, the connect fails, so no connection is counted and the post gives 404
  // with empty text.
  Network net;  // no connection scripted: the connect is refused
  const PostResult r = Post(net, nullptr);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.text, "");
}

TEST(Outcome, BadUrlsFail) {
  // An https URL, text that is no URL, and an empty string all fail before any connection is
  // opened, even though an answer is scripted.
  for (const char* url : {"https://127.0.0.1:18611/qzus/userlogin.html", "not a url", ""}) {
    Network net;
    net.Add().Send("HTTP/1.0 200 OK\r\n\r\n").Close();
    EXPECT_EQ(Post(net, nullptr, url).status, 404) << url;
    EXPECT_EQ(net.opened, 0u) << url;
  }
}

// What the field trace reads of a post: the status, the error that ended it, the answer's
// byte count, the redirects followed and the time on the post's own clock.
TEST(Outcome, TellsWhatBecameOfThePost) {
  // A same-service redirect with an empty body, used to build chains of followed redirects.
  const std::string moved = "HTTP/1.0 302 Found\r\nLocation: /qzus/next.html\r\nContent-Length: 0\r\n\r\n";
  // PostOutcome carries the raw status, so a 500 stays 500 here, while Post turns it into 404. The
  // error, byte count, redirect count and elapsed virtual time come with it.
  const struct {
    const char* name;
    std::function<void(Network&)> script;
    int status;
    NetError error;
    std::size_t bytes;
    int redirects;
    std::int64_t elapsedMs;
  } cases[] = {
      {"200 with a body", [](Network& n) { n.Add().Pause(40).Send("HTTP/1.0 200 OK\r\n\r\nwelcome").Close(); },
       200, NetError::None, 7, 0, 40},
      {"nothing listening", [](Network&) {}, -1, NetError::ConnectRefused, 0, 0, 0},
      {"500 fails by its status", [](Network& n) { n.Add().Send("HTTP/1.0 500 E\r\nContent-Length: 3\r\n\r\nbad").Close(); },
       500, NetError::FailureStatus, 0, 0, 0},
      {"two redirects followed",
       [&](Network& n) {
         // Each redirect closes its connection, so three connections are opened; the final "ok"
         // gives bytes 2 with redirects 2.
         n.Add().Send(moved).Close();
         n.Add().Send(moved).Close();
         n.Add().Send("HTTP/1.0 200 OK\r\n\r\nok").Close();
       },
       200, NetError::None, 2, 2, 0},
      {"a redirect off the service refused after one followed",
       [&](Network& n) {
         n.Add().Send(moved).Close();
         n.Add().Send("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.2:18611/\r\n\r\n").Close();
       },
       302, NetError::ForeignRedirect, 0, 1, 0},
      // The reader takes expired waits for empty lines: an answer without a status line.
      {"silent service", [](Network& n) { n.Add().Silence(); }, -1, NetError::FailureStatus, 0, 0,
       3 * netlimits::kReadTimeoutMs},
  };
  for (const auto& c : cases) {
    Network net;
    c.script(net);
    const NameValueList list = Login("abcd", "abcdef");
    std::string text;
    PostOutcome outcome;
    // The returned status is ignored here; everything checked comes from the outcome filled in by
    // the optional last argument.
    PostFormOver(net.MakeConnector(), kUrl, &list, text, net.MakeClock(), &outcome);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    // Errors are compared through their names, so a mismatch prints readable text.
    EXPECT_STREQ(NetErrorName(outcome.error), NetErrorName(c.error)) << c.name;
    EXPECT_EQ(outcome.bytes, c.bytes) << c.name;
    EXPECT_EQ(outcome.redirects, c.redirects) << c.name;
    EXPECT_EQ(outcome.elapsedMs, c.elapsedMs) << c.name;
  }
}

TEST(Redirect, FollowsLocations) {
  const struct {
    const char* name;
    std::string location;
    std::string host;
    int port;
    std::string target;
    std::string hostHeader;
  } cases[] = {
      {"absolute path", "/qzus/moved.html", "127.0.0.1", 18611, "/qzus/moved.html", "127.0.0.1:18611"},
      {"relative path", "moved.html?a=1", "127.0.0.1", 18611, "/qzus/moved.html?a=1", "127.0.0.1:18611"},
      {"absolute URL to the login service", "HTTP://127.0.0.1:18611/x", "127.0.0.1", 18611, "/x", "127.0.0.1:18611"},
      {"scheme-relative URL to the login service", "//127.0.0.1:18611/y?z", "127.0.0.1", 18611, "/y?z", "127.0.0.1:18611"},
      // Bytes that cannot stand in a request line are escaped; "%" escapes stay as written.
      {"bare CR in the target", "/a\rX: y", "127.0.0.1", 18611, "/a%0DX:%20y", "127.0.0.1:18611"},
      {"controls, blanks and DEL", "/p q\t\x7F\x01%41\xB5", "127.0.0.1", 18611, "/p%20q%09%7F%01%41\xB5", "127.0.0.1:18611"},
      {"blank in an absolute URL", "http://127.0.0.1:18611/n m", "127.0.0.1", 18611, "/n%20m", "127.0.0.1:18611"},
  };
  for (const auto& c : cases) {
    Network net;
    // The first answer's 3-byte body "xyz" is read and discarded; r.text holds only the final
    // answer. Its Set-Cookie must not reappear in the follow-up.
    net.Add().Send("HTTP/1.0 302 Found\r\nLocation: " + c.location + "\r\nSet-Cookie: a=b\r\nContent-Length: 3\r\n\r\nxyz").Close();
    // Without keep-alive, the follow-up needs a second scripted connection.
    net.Add().Send("HTTP/1.0 200 OK\r\n\r\nthere").Close();
    const NameValueList list = Login("abcd", "abcdef");
    const PostResult r = Post(net, &list);
    EXPECT_EQ(r.status, 200) << c.name;
    EXPECT_EQ(r.text, "there") << c.name;
    ASSERT_EQ(net.opened, 2u) << c.name;
    const Connection& second = *net.connections[1];
    EXPECT_EQ(second.url.host, c.host) << c.name;
    EXPECT_EQ(second.url.port, c.port) << c.name;
    ASSERT_EQ(second.writes.size(), 2u) << c.name;
    // Same method, same header lines and body; only the target and Host differ; no cookie.
    EXPECT_EQ(second.writes[0], LoginRequestHead(c.target, c.hostHeader, 27)) << c.name;
    // The follow-up repeats the first request's encoded body byte for byte.
    EXPECT_EQ(second.writes[1], net.connections[0]->writes[1]) << c.name;
    ExpectAllReleased(net);
  }
}

// The request carries the credentials: a target off the login URL's scheme, host and port
// ends the post before anything is sent there, whatever the status or the count.
TEST(Redirect, OffTheLoginServiceFailsWithoutSending) {
  for (const char* location : {"http://127.0.0.2:18611/steal", "//127.0.0.2:18611/steal", "http://127.0.0.1:18612/other",
                               "http://localhost:18611/qzus/userlogin.html", "http://127.0.0.1/x", "//127.0.0.1/y",
                               "http://evil@127.0.0.2:18611/", "https://127.0.0.1:18611/x"}) {
    // A Location on a 200 also redirects, so the refusal must hold there too.
    for (const char* status : {"302 Found", "200 OK"}) {
      Network net;
      // Keep-alive plus a second answer queued on the same connection: a follow-up sent over it
      // would show as extra writes.
      net.Add().Send(std::string("HTTP/1.0 ") + status + "\r\nLocation: " + location +
                     "\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\nHTTP/1.0 200 OK\r\n\r\n").Close();
      // A second connection is scripted only so that opening it would be seen.
      net.Add().Send("HTTP/1.0 200 OK\r\n\r\nstolen").Close();
      const NameValueList list = Login("abcd", "abcdef");
      const PostResult r = Post(net, &list);
      EXPECT_EQ(r.status, 404) << location << " / " << status;
      EXPECT_EQ(r.text, "") << location << " / " << status;
      EXPECT_EQ(net.opened, 1u) << location << ": nothing may connect there";
      EXPECT_EQ(net.connections[0]->writes.size(), 2u) << location << ": nor go over the open connection";
      ExpectAllReleased(net);
    }
  }
}

// "Connection: Keep-Alive" matches regardless of case, and "Proxy-Connection: keep-alive" also
// keeps the connection. A close after the first answer forces a new connection despite keep-alive.
TEST(Redirect, KeepAliveDecidesTheConnection) {
  const struct {
    const char* name;
    std::string first;        // first answer, including how its connection goes on
    bool closeAfterFirst;
    std::size_t connections;
  } cases[] = {
      {"keep-alive: same connection", "HTTP/1.0 302 Found\r\nLocation: /b\r\nConnection: Keep-Alive\r\nContent-Length: 0\r\n\r\n", false, 1},
      {"proxy keep-alive: same connection", "HTTP/1.0 301 Moved\r\nLocation: /b\r\nProxy-Connection: keep-alive\r\nContent-Length: 0\r\n\r\n", false, 1},
      {"no keep-alive: new connection", "HTTP/1.0 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n", false, 2},
      {"keep-alive but closed: new connection", "HTTP/1.0 302 Found\r\nLocation: /b\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", true, 2},
      {"keep-alive, absolute URL of the same service: same connection", "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:18611/b\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", false, 1},
  };
  const std::string second = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\ndone";
  for (const auto& c : cases) {
    Network net;
    Connection& first = net.Add().Send(c.first);
    // In the one-connection cases, the follow-up answer is queued behind the first on the same
    // connection.
    if (c.connections == 1) {
      first.Send(second).Close();
    } else {
      // Without keep-alive, the first connection stays silent rather than closed; reading it again
      // would stall, so the expected "done" proves a new connection was opened.
      if (c.closeAfterFirst) first.Close(); else first.Silence();
      net.Add().Send(second).Close();
    }
    const NameValueList list = Login("abcd", "abcdef");
    const PostResult r = Post(net, &list);
    EXPECT_EQ(r.status, 200) << c.name;
    EXPECT_EQ(r.text, "done") << c.name;
    EXPECT_EQ(net.opened, c.connections) << c.name;
    // Reuse puts both requests, head and body each, on connection 0 (4 writes); otherwise it
    // carries only the first 2.
    EXPECT_EQ(net.connections[0]->writes.size(), c.connections == 1 ? 4u : 2u) << c.name;
    ExpectAllReleased(net);
  }
}

// The Location header decides, not the status: 200, 304 and 500 are all followed, and the final
// 201 is returned.
TEST(Redirect, AnyStatusWithLocationRedirects) {
  for (const char* status : {"200 OK", "304 Not Modified", "500 Err"}) {
    Network net;
    net.Add().Send(std::string("HTTP/1.0 ") + status + "\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n").Close();
    net.Add().Send("HTTP/1.0 201 Made\r\n\r\n").Close();
    EXPECT_EQ(Post(net, nullptr).status, 201) << status;
    EXPECT_EQ(net.opened, 2u) << status;
  }
}

// An https location fails the post without a second connection, even though an answer is scripted
// for one.
TEST(Redirect, HttpsFails) {
  Network net;
  net.Add().Send("HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1/secure\r\n\r\n").Close();
  net.Add().Send("HTTP/1.0 200 OK\r\n\r\n").Close();
  const PostResult r = Post(net, nullptr);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(net.opened, 1u);
}

// Twenty redirects are scripted, more than the post may follow. When the limit is reached, the
// last redirect's own status (302, 307) is returned, but the negative status still gives 404.
TEST(Redirect, FifteenthAnswerEndsTheExchange) {
  const struct {
    const char* name;
    std::string answer;
    bool keepAlive;
    int status;
  } cases[] = {
      {"new connections", "HTTP/1.0 302 Found\r\nLocation: /qzus/userlogin.html\r\nContent-Length: 0\r\n\r\n", false, 302},
      {"one kept-alive connection", "HTTP/1.0 307 Again\r\nLocation: userlogin.html\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", true, 307},
      {"negative status", "HTTP/1.0 -3 Odd\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", false, 404},
  };
  for (const auto& c : cases) {
    Network net;
    int requests = 0;
    if (c.keepAlive) {
      Connection& conn = net.Add();
      // All twenty answers sit on one connection, so only keep-alive reuse can reach them.
      for (int i = 0; i < 20; ++i) conn.Send(c.answer);
      conn.Close();
    } else {
      for (int i = 0; i < 20; ++i) net.Add().Send(c.answer).Close();
    }
    const PostResult r = Post(net, nullptr);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.text, "") << c.name;
    // With a null list, each request is a single write (head only), so summing writes counts
    // requests.
    for (const auto& conn : net.connections) requests += static_cast<int>(conn->writes.size());
    EXPECT_EQ(requests, netlimits::kMaxRequestsPerPost) << c.name;
    ExpectAllReleased(net);
  }
}

TEST(Waits, AsTheyShowOnTheWire) {
  // net.clockMs is the virtual time the post spent, so each case states its waits exactly.
  const int read = netlimits::kReadTimeoutMs;
  const struct {
    const char* name;
    std::function<void(Connection&)> script;
    int status;
    long long elapsedMs;
  } cases[] = {
      {"silent service fails after three read waits", [](Connection& c) { c.Silence(); }, 404, 3 * read},
      {"unframed 200 that stays open fails a wait after its last byte",
       [](Connection& c) { c.Send("HTTP/1.0 200 OK\r\n\r\nsome").Pause(700).Send("more").Silence(); }, 404, 700 + read},
      {"closed without an answer fails at once", [](Connection& c) { c.Close(); }, 404, 0},
      {"204 waits briefly for a body", [](Connection& c) { c.Send("HTTP/1.0 204 None\r\nConnection: keep-alive\r\n\r\n").Silence(); },
       204, netlimits::kShortBodyStartWaitMs},
      {"304 waits briefly for a body", [](Connection& c) { c.Send("HTTP/1.0 304 Same\r\nConnection: keep-alive\r\n\r\n").Silence(); },
       404, netlimits::kShortBodyStartWaitMs},
      {"102 waits briefly for a body", [](Connection& c) { c.Send("HTTP/1.1 102 Busy\r\n\r\n").Silence(); },
       404, netlimits::kShortBodyStartWaitMs},
      {"500 without framing reads until close", [](Connection& c) { c.Send("HTTP/1.0 500 E\r\n\r\nx").Pause(1000).Close(); },
       404, 1000},
      {"slow status line within each wait", [](Connection& c) {
         // Each 1900 ms pause fits within one read wait, so the slow status line and body still
         // succeed after 3 × 1900 = 5700 ms. The trailing silence costs nothing because
         // Content-Length 1 is already satisfied.
         c.Pause(1900).Send("HTTP/1.0 2").Pause(1900).Send("00 OK\r\nContent-Length: 1\r\n\r\n").Pause(1900).Send("k").Silence(); },
       200, 3 * 1900},
  };
  for (const auto& c : cases) {
    Network net;
    c.script(net.Add());
    const PostResult r = Post(net, nullptr);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(net.clockMs, c.elapsedMs) << c.name;
    ExpectAllReleased(net);
  }
}

// Services that keep each single wait short but never finish: the post's deadline ends
// every one of them, to the millisecond on the virtual clock, and a wait that the deadline
// cuts fails the post even where its own expiry would not (a short start wait, a line).
TEST(Waits, TheDeadlineEndsEveryTrickle) {
  // In every case the script would run past this deadline, so the clock must stop exactly at it.
  const long long deadline = netlimits::kPostDeadlineMs;
  const std::string redirectNoBody = "HTTP/1.0 302 Found\r\nLocation: /qzus/userlogin.html\r\nConnection: keep-alive\r\n\r\n";
  const struct {
    const char* name;
    std::function<void(Network&)> script;
  } cases[] = {
      {"head one byte every 1.5 s", [](Network& net) {
         Connection& c = net.Add();
         // No single gap reaches a read wait, yet the head trickles in for longer than the
         // deadline allows.
         for (char b : std::string("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")) c.Pause(1500).Send(std::string(1, b));
         c.Silence();
       }},
      {"a header line every 1.9 s, then 100 heads again and again", [](Network& net) {
         Connection& c = net.Add();
         // Interim 100 heads are skipped, so the reader keeps going. The script spans 33 × 4 ×
         // 1900 = 250800 ms, so the deadline ends it, not the script.
         for (int head = 0; head < 33; ++head) {
           c.Pause(1900).Send("HTTP/1.1 100 Continue\r\n");
           for (int i = 0; i < 3; ++i) c.Pause(1900).Send("X-" + std::to_string(i) + ": v\r\n");
           c.Send("\r\n");
         }
         c.Silence();
       }},
      {"unframed 200 body, a byte every 1.9 s", [](Network& net) {
         Connection& c = net.Add().Send("HTTP/1.0 200 OK\r\n\r\n");
         for (int i = 0; i < 20; ++i) c.Pause(1900).Send("x");
         c.Silence();
       }},
      {"chunks of one byte every 1.9 s", [](Network& net) {
         Connection& c = net.Add().Send("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
         for (int i = 0; i < 20; ++i) c.Pause(1900).Send("1\r\nx\r\n");
         c.Silence();
       }},
      {"kept-alive redirects whose bodies never come", [&](Network& net) {
         Connection& c = net.Add();
         // Each pause outlasts the redirect body wait by 1 ms, so every kept-alive redirect is
         // followed on the same connection until the deadline cuts the chain.
         for (int i = 0; i < 15; ++i) c.Send(redirectNoBody).Pause(netlimits::kRedirectBodyStartWaitMs + 1);
         c.Silence();
       }},
      {"redirects on new connections whose bodies are neither framed nor closed", [](Network& net) {
         // Unframed redirect bodies that are never closed: each connection waits, and the deadline
         // stops the chain.
         for (int i = 0; i < 15; ++i)
           net.Add().Send("HTTP/1.0 302 Found\r\nLocation: /qzus/userlogin.html\r\n\r\n").Silence();
       }},
      {"204 whose short start wait meets the deadline", [&](Network& net) {
         Connection& c = net.Add().Send("HTTP/1.0 204 None\r\nConnection: keep-alive\r\n");
         for (int i = 0; i < 5; ++i) c.Pause(1900).Send("X: y\r\n");  // the last at 9500 ms
         // The blank line ends the head at deadline − 50 ms. The 204's short start wait is then
         // cut at the deadline and fails the post, whereas an expiring short wait returns 204.
         c.Pause(deadline - 50 - 5 * 1900).Send("\r\n").Silence();
       }},
      {"status line cut by the deadline would read as empty", [&](Network& net) {
         // Five pauses bring the clock to 9500 ms, then the head never ends. The header-line wait
         // cut by the deadline must fail rather than count as the end of the head.
         net.Add().Pause(1900).Send("HTTP/1.0 200 OK\r\n").Pause(1900).Send("A: b\r\n").Pause(1900).Send("A: b\r\n")
             .Pause(1900).Send("A: b\r\n").Pause(1900).Send("A: b\r\n").Silence();
       }},
  };
  for (const auto& c : cases) {
    Network net;
    c.script(net);
    const PostResult r = Post(net, nullptr);
    EXPECT_EQ(r.status, 404) << c.name;
    EXPECT_EQ(r.text, "") << c.name;
    // The post stops exactly at the deadline, neither earlier nor after a further wait.
    EXPECT_EQ(net.clockMs, deadline) << c.name;
    ExpectAllReleased(net);
  }
}

TEST(Waits, RedirectBodyStartWait) {
  // Keep-alive redirect without framing: its body is awaited 5000 ms, then the follow-up
  // goes over the same connection.
  Network net;
  // The client gives up on the redirect's body after kRedirectBodyStartWaitMs, sends the follow-up
  // on the same connection, and the answer arrives 1 ms later.
  net.Add()
      .Send("HTTP/1.0 302 Found\r\nLocation: /b\r\nConnection: keep-alive\r\n\r\n")
      .Pause(netlimits::kRedirectBodyStartWaitMs + 1)
      .Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")
      .Close();
  const PostResult r = Post(net, nullptr);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text, "ok");
  EXPECT_EQ(net.opened, 1u);
  // Total time is the body wait plus that 1 ms; the answer's Content-Length lets the final close
  // cost nothing.
  EXPECT_EQ(net.clockMs, netlimits::kRedirectBodyStartWaitMs + 1);
}

}  // namespace
