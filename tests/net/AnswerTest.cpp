// Reading answers over a scripted stream: status, headers, interim answers, every body
// framing with its waits, and answers built to hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "net/AnswerStream.h"
#include "HeapCounter.h"
#include "net/HttpAnswer.h"
#include "net/NetLimits.h"
#include "ScriptedNetwork.h"

using namespace net;

namespace {

using scripted::Connection;

// Every read in this file waits kRead. The elapsed times expected below are sums of scripted
// pauses and multiples of it.
constexpr int kRead = netlimits::kReadTimeoutMs;

// One connection's script and the reader over it.
struct Fixture {
  // Members are built in declaration order. conn and clockMs exist before stream takes them, and
  // stream exists before reader wraps it. The stream advances clockMs as virtual time, which the
  // tests read back.
  Fixture() : conn(std::make_shared<Connection>()), stream(conn, &clockMs), reader(stream) {}
  std::shared_ptr<Connection> conn;
  long long clockMs = 0;
  scripted::Stream stream;
  AnswerStream reader;
};

// The second space-separated token is read as a decimal code. A missing, non-numeric or partly
// numeric token gives -1, and so does one past the int range. A leading minus is accepted, so "-7"
// gives -7.
TEST(StatusCode, Parse) {
  const struct {
    const char* line;
    int code;
  } cases[] = {
      {"HTTP/1.0 200 OK", 200},   {"HTTP/1.1 404 Not Found", 404}, {"HTTP/1.0  302  Found", 302},
      {"X 201", 201},             {"HTTP/1.0 abc", -1},            {"HTTP/1.0", -1},
      {"", -1},                   {"HTTP/1.0 -7 odd", -7},         {"HTTP/1.0 2147483647 x", 2147483647},
      {"HTTP/1.0 2147483648 x", -1}, {"HTTP/1.0 99999999999999999999", -1}, {"HTTP/1.0 20x OK", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStatusCode(c.line), c.code) << c.line;
}

// Header names match without regard to case, and values lose surrounding blanks ("  5 \t" gives
// "5"). A line starting with space or tab joins the previous value with one space. A bare LF ends
// a line. A line without a colon does not fail the head.
TEST(AnswerHead, HeadersAndContinuations) {
  Fixture f;
  f.conn->Send(
      "HTTP/1.0 200 OK\r\n"
      "content-LENGTH:  5 \t\r\n"
      "Location: first\r\n"
      "X-Long: part one\r\n"
      " \tpart two\r\n"
      "LOCATION: second\r\n"
      "Bare-LF: yes\n"
      "not a header line\r\n"
      "\r\n");
  AnswerHead head;
  ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None);
  EXPECT_EQ(head.status, 200);
  ASSERT_NE(head.headers.Find("Content-Length"), nullptr);
  EXPECT_EQ(*head.headers.Find("Content-Length"), "5");
  EXPECT_EQ(*head.headers.Find("location"), "first");  // the first occurrence counts
  EXPECT_EQ(*head.headers.Find("x-long"), "part one part two");
  EXPECT_EQ(*head.headers.Find("Bare-LF"), "yes");
}

// Both 100 heads are dropped along with their headers. Only the final head's status and headers
// are kept.
TEST(AnswerHead, ContinueAnswersAreSkipped) {
  Fixture f;
  f.conn->Send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.0 201 Made\r\nX-Final: 2\r\n\r\n");
  AnswerHead head;
  ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None);
  EXPECT_EQ(head.status, 201);
  EXPECT_EQ(head.headers.Find("X-Interim"), nullptr);
  EXPECT_NE(head.headers.Find("X-Final"), nullptr);
}

// An expired wait reads as an empty line. The status line comes out empty (status -1), and the
// next empty line ends the header block, so the head succeeds with nothing in it.
TEST(AnswerHead, ExpiredWaitsReadAsEmptyLines) {
  Fixture f;
  f.conn->Silence();
  AnswerHead head;
  ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None);
  EXPECT_EQ(head.status, -1);
  EXPECT_TRUE(head.headers.Empty());
  EXPECT_EQ(f.clockMs, 2 * kRead);  // status line wait, then header block wait
}

// Closing before the blank line that ends the head gives ConnectionLost. Crossing a size or count
// bound gives HeaderTooLarge, and the counts run across interim heads rather than per head.
TEST(AnswerHead, Failures) {
  const std::string bigLine = "X-Big: " + std::string(netlimits::kAnswerLinesBudgetBytes, 'a') + "\r\n";
  std::string manyLines;
  // The loop runs from 0 to kMaxHeaderLines inclusive, which is one line more than the bound. The
  // test at 496 sends exactly kMaxHeaderLines lines and passes.
  for (int i = 0; i <= netlimits::kMaxHeaderLines; ++i) manyLines += "X-" + std::to_string(i) + ": v\r\n";
  std::string endlessContinue;
  for (int i = 0; i < 100; ++i) endlessContinue += "HTTP/1.1 100 Continue\r\n\r\n";
  // Each interim head alone is well within the bounds; together they are not.
  std::string sixtyLines;
  // Sixty lines per head keeps each head alone within the line bound. Only the two heads together,
  // 120 lines, cross it.
  for (int i = 0; i < 60; ++i) sixtyLines += "X-" + std::to_string(i) + ": v\r\n";
  // Each pad is a third of the byte budget. Three of them, with the status lines and line ends,
  // pass the budget only when summed across the interim heads.
  const std::string thirdOfTheBytes = "X-Pad: " + std::string(netlimits::kAnswerLinesBudgetBytes / 3, 'p') + "\r\n";
  const struct {
    const char* name;
    std::string bytes;
    NetError error;
  } cases[] = {
      {"closed before any byte", "", NetError::ConnectionLost},
      {"closed inside the status line", "HTTP/1.0 20", NetError::ConnectionLost},
      {"closed inside the header block", "HTTP/1.0 200 OK\r\nA: b\r\n", NetError::ConnectionLost},
      {"one header line over the bound", "HTTP/1.0 200 OK\r\n" + bigLine + "\r\n", NetError::HeaderTooLarge},
      {"status line over the bound", "HTTP/1.0 " + std::string(70000, '1'), NetError::HeaderTooLarge},
      {"too many header lines", "HTTP/1.0 200 OK\r\n" + manyLines + "\r\n", NetError::HeaderTooLarge},
      {"endless interim answers", endlessContinue, NetError::HeaderTooLarge},
      {"header lines of interim heads count together",
       "HTTP/1.1 100 Continue\r\n" + sixtyLines + "\r\nHTTP/1.0 200 OK\r\n" + sixtyLines + "\r\n", NetError::HeaderTooLarge},
      {"line bytes of interim heads count together",
       "HTTP/1.1 100 Continue\r\n" + thirdOfTheBytes + "\r\nHTTP/1.1 100 Continue\r\n" + thirdOfTheBytes +
           "\r\nHTTP/1.0 200 OK\r\n" + thirdOfTheBytes + "\r\n",
       NetError::HeaderTooLarge},
  };
  for (const auto& c : cases) {
    Fixture f;
    // The bytes arrive in pieces of 1000, so lines are split across reads, and the connection then
    // closes.
    f.conn->Send(c.bytes, 1000).Close();
    AnswerHead head;
    EXPECT_EQ(ReadAnswerHead(f.reader, kRead, head), c.error) << c.name;
  }
}

TEST(AnswerHead, HundredHeaderLinesAreFine) {
  std::string lines;
  for (int i = 0; i < netlimits::kMaxHeaderLines; ++i) lines += "X-" + std::to_string(i) + ": v\r\n";
  Fixture f;
  f.conn->Send("HTTP/1.0 200 OK\r\n" + lines + "\r\n");
  AnswerHead head;
  EXPECT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None);
}

// A body case: the head's framing headers, then the service's script after the head.
struct BodyCase {
  const char* name;
  std::string headers;
  std::function<void(Connection&)> after;
  // startWait bounds the wait for the first body byte. kNoStartWait leaves only the per-read wait.
  int startWait;
  NetError error;
  std::string body;
  // Measured from the end of the head, so waits spent on the head are not counted.
  long long elapsedMs;  // virtual time spent on the body
};

// The body is compared only when the case expects success. The elapsed virtual time is checked in
// every case.
void RunBodyCases(const std::vector<BodyCase>& cases) {
  for (const auto& c : cases) {
    Fixture f;
    f.conn->Send("HTTP/1.0 200 OK\r\n" + c.headers + "\r\n");
    c.after(*f.conn);
    AnswerHead head;
    ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None) << c.name;
    const long long before = f.clockMs;
    std::string body;
    EXPECT_EQ(ReadAnswerBody(f.reader, head, kRead, c.startWait, &body), c.error) << c.name;
    if (c.error == NetError::None) {
      EXPECT_EQ(body, c.body) << c.name;
    }
    EXPECT_EQ(f.clockMs - before, c.elapsedMs) << c.name;
  }
}

TEST(AnswerBody, Framings) {
  // The body holds a NUL, high bytes and a CRLF, to show it is kept as bytes. The length 8 keeps
  // the embedded NUL.
  const std::string binary("a\0b\x80\xFF\r\nz", 8);
  // Content-length reads stop at the count, and a close before the count is not an error. After a
  // stall, the timeout is counted from the last byte: 1500 + kRead. Negative or overflowing
  // lengths fall back to reading until close. Chunk sizes are hex and end at any extension.
  // Chunked wins over Content-Length, and a size that is not a number ends the body. A start wait
  // ends an unframed or counted body quietly, with whatever arrived (5100 > 5000 gives ""), and
  // chunked bodies ignore it.
  RunBodyCases({
      {"content-length, split into pieces", "Content-Length: 8\r\n", [&](Connection& c) { c.Send(binary, 3).Silence(); },
       kNoStartWait, NetError::None, binary, 0},
      {"content-length stops at its count", "Content-Length: 3\r\n", [](Connection& c) { c.Send("abcdef").Silence(); },
       kNoStartWait, NetError::None, "abc", 0},
      {"content-length 0 reads nothing", "Content-Length: 0\r\n", [](Connection& c) { c.Silence(); },
       kNoStartWait, NetError::None, "", 0},
      {"content-length cut short by close", "Content-Length: 100\r\n", [](Connection& c) { c.Send("abc").Close(); },
       kNoStartWait, NetError::None, "abc", 0},
      {"content-length stalls", "Content-Length: 100\r\n", [](Connection& c) { c.Send("abc").Pause(1500).Send("d").Silence(); },
       kNoStartWait, NetError::ReadTimeout, "", 1500 + kRead},
      {"negative content-length reads until close", "Content-Length: -5\r\n", [](Connection& c) { c.Send("xyz").Close(); },
       kNoStartWait, NetError::None, "xyz", 0},
      {"overflowing content-length reads until close", "Content-Length: 99999999999999999999999\r\n",
       [](Connection& c) { c.Send("xyz").Close(); }, kNoStartWait, NetError::None, "xyz", 0},
      {"until close", "", [&](Connection& c) { c.Send(binary, 2).Pause(1999).Send("!").Close(); },
       kNoStartWait, NetError::None, binary + "!", 1999},
      {"until close never closes", "", [](Connection& c) { c.Send("abc").Silence(); },
       kNoStartWait, NetError::ReadTimeout, "", kRead},
      {"chunked", "Transfer-Encoding: Chunked\r\n",
       [](Connection& c) { c.Send("5\r\nhello\r\n1 ext\r\n!\r\n0\r\n\r\n", 4).Silence(); },
       kNoStartWait, NetError::None, "hello!", 0},
      {"chunk extensions end the size", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("5;n=v\r\nhello\r\n3\t; q=\"a b\"\r\nabc\r\n2 ;x\r\n!!\r\n0;last\r\n\r\n").Silence(); },
       kNoStartWait, NetError::None, "helloabc!!", 0},
      {"chunked, upper-case hex", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("A\r\n0123456789\r\n0\r\n\r\n").Silence(); }, kNoStartWait, NetError::None, "0123456789", 0},
      {"chunked wins over content-length", "Content-Length: 2\r\nTransfer-Encoding: gzip, chunked\r\n",
       [](Connection& c) { c.Send("3\r\nabc\r\n0\r\n\r\n").Silence(); }, kNoStartWait, NetError::None, "abc", 0},
      {"chunk size not a number ends the body", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("3\r\nabc\r\nzz\r\n\r\n").Silence(); }, kNoStartWait, NetError::None, "abc", 0},
      {"chunk size line times out", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("3\r\nabc\r\n").Silence(); }, kNoStartWait, NetError::None, "abc", 2 * kRead},
      {"chunked data stalls", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("9\r\nabc").Silence(); }, kNoStartWait, NetError::ReadTimeout, "", kRead},
      {"chunked lost mid-chunk", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("9\r\nabc").Close(); }, kNoStartWait, NetError::ConnectionLost, "", 0},
      {"chunked ends at close after the last chunk", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Send("2\r\nab\r\n0\r\n").Close(); }, kNoStartWait, NetError::None, "ab", 0},
      {"start wait: nothing comes", "", [](Connection& c) { c.Silence(); }, 100, NetError::None, "", 100},
      {"start wait: closed", "Content-Length: 4\r\n", [](Connection& c) { c.Close(); }, 5000, NetError::None, "", 0},
      {"start wait: body in time", "", [](Connection& c) { c.Pause(4900).Send("late").Close(); }, 5000, NetError::None, "late", 4900},
      {"start wait: body too late", "", [](Connection& c) { c.Pause(5100).Send("late").Close(); }, 5000, NetError::None, "", 5000},
      {"start wait does not apply to chunks", "Transfer-Encoding: chunked\r\n",
       [](Connection& c) { c.Pause(1500).Send("1\r\nx\r\n0\r\n\r\n").Silence(); }, 100, NetError::None, "x", 1500},
  });
}

// Bodies big enough to outgrow their storage several times, arriving in odd pieces with part
// of them in the same read as the head, and a second answer right behind on the connection:
// every byte lands once, in order, and none of the next answer is taken.
TEST(AnswerBody, LargeBodiesKeepEveryByteAndStopAtTheirEnd) {
  // The byte values vary along the string, so a piece that is dropped, repeated or shifted changes
  // the result.
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + i / 977);
  const std::string next = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nnext";
  // The lambda cuts the body into 70001-byte chunks. 300000 bytes gives four full chunks and one
  // of 19996, and 5000 or 70000 gives a single chunk.
  auto chunked = [&](std::size_t size) {
    std::string out;
    for (std::size_t at = 0; at < size; at += 70001) {
      const std::size_t n = std::min<std::size_t>(70001, size - at);
      char line[32];
      std::snprintf(line, sizeof line, "%zx\r\n", n);
      out += line + big.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
  };
  for (const std::size_t size : {std::size_t{5000}, std::size_t{70000}, big.size()}) {
    const std::string body = big.substr(0, size);
    const struct {
      const char* name;
      std::string headers;
      std::string wire;
    } cases[] = {
        {"content-length", "Content-Length: " + std::to_string(size) + "\r\n", body},
        {"chunked", "Transfer-Encoding: chunked\r\n", chunked(size)},
    };
    for (const auto& c : cases) {
      // A piece of 1 << 20 delivers the whole script in one read, so the next answer arrives in
      // the same read as the body.
      for (const std::size_t piece : {std::size_t{1000}, std::size_t{7777}, std::size_t{1} << 20}) {
        Fixture f;
        // The second answer sits right behind the body. Reading it back as "next" at 620–623 shows
        // the reader took none of its bytes.
        f.conn->Send("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n" + c.headers + "\r\n" + c.wire + next, piece)
            .Silence();
        AnswerHead head;
        ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None) << c.name << " " << size << "/" << piece;
        std::string got;
        ASSERT_EQ(ReadAnswerBody(f.reader, head, kRead, kNoStartWait, &got), NetError::None) << c.name;
        EXPECT_TRUE(got == body) << c.name << " " << size << "/" << piece;
        ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None) << c.name;
        got.clear();
        EXPECT_EQ(ReadAnswerBody(f.reader, head, kRead, kNoStartWait, &got), NetError::None) << c.name;
        EXPECT_EQ(got, "next") << c.name << " " << size << "/" << piece;
      }
    }
  }
  // Until close: the whole rest of the connection.
  for (const std::size_t piece : {std::size_t{1000}, std::size_t{7777}, std::size_t{1} << 20}) {
    Fixture f;
    // With no framing headers, the body is everything up to the close.
    f.conn->Send("HTTP/1.0 200 OK\r\n\r\n" + big, piece).Close();
    AnswerHead head;
    ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None);
    std::string got;
    ASSERT_EQ(ReadAnswerBody(f.reader, head, kRead, kNoStartWait, &got), NetError::None);
    EXPECT_TRUE(got == big) << "until close " << piece;
  }
}

// Storage must follow the bytes that arrive, not the announced size, so capacity stays under 64
// KiB. A chunk size within the body bound waits for data and ends in ConnectionLost. One over the
// bound fails at once with BodyTooLarge. Overflowing or negative sizes count as not a number and
// end the body without error.
TEST(AnswerBody, HostileSizesAllocateOnlyWhatArrives) {
  const struct {
    const char* name;
    std::string headers;
    std::string after;
    NetError error;
  } cases[] = {
      {"huge content-length", "Content-Length: 4000000000000\r\n", "tiny", NetError::None},
      {"chunk just within the body bound", "Transfer-Encoding: chunked\r\n", "1FFFFF\r\ntiny", NetError::ConnectionLost},
      {"huge chunk", "Transfer-Encoding: chunked\r\n", "FFFFFFF\r\ntiny", NetError::BodyTooLarge},
      {"chunk over the body bound", "Transfer-Encoding: chunked\r\n", "7FFFFFFFFFFFFFF\r\ntiny", NetError::BodyTooLarge},
      {"overflowing chunk size", "Transfer-Encoding: chunked\r\n", "FFFFFFFFFFFFFFFFFFFFFFFF\r\ntiny", NetError::None},
      {"negative chunk size", "Transfer-Encoding: chunked\r\n", "-5\r\ntiny", NetError::None},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.conn->Send("HTTP/1.0 200 OK\r\n" + c.headers + "\r\n" + c.after).Close();
    AnswerHead head;
    ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None) << c.name;
    std::string body;
    EXPECT_EQ(ReadAnswerBody(f.reader, head, kRead, kNoStartWait, &body), c.error) << c.name;
    EXPECT_LE(body.capacity(), 64u * 1024) << c.name;
  }
}

// The body bound holds for every framing, to the byte; the kept body's storage never passes
// it, and while it grows, old and new storage together stay within 1.5 times it.
TEST(AnswerBody, BoundIsExactForEveryFraming) {
  // Each framing is tried at exactly the bound, which succeeds, and at one byte more, which gives
  // BodyTooLarge.
  const std::size_t bound = static_cast<std::size_t>(netlimits::kMaxBodyBytes);
  const std::string full(bound, 'b');
  auto chunked = [](std::size_t size) {
    std::string out;
    for (std::size_t at = 0; at < size; at += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, size - at);
      char line[32];
      std::snprintf(line, sizeof line, "%zx\r\n", n);
      out += line + std::string(n, 'b') + "\r\n";
    }
    return out + "0\r\n\r\n";
  };
  for (const std::size_t size : {bound, bound + 1}) {
    const NetError want = size == bound ? NetError::None : NetError::BodyTooLarge;
    const struct {
      const char* name;
      std::string headers;
      std::string wire;
    } cases[] = {
        {"content-length", "Content-Length: " + std::to_string(size) + "\r\n", std::string(size, 'b')},
        {"until close", "", std::string(size, 'b')},
        {"chunked", "Transfer-Encoding: chunked\r\n", chunked(size)},
    };
    for (const auto& c : cases) {
      Fixture f;
      // The bytes arrive in 50000-byte pieces, so the body string grows step by step rather than
      // all at once.
      f.conn->Send("HTTP/1.0 200 OK\r\n" + c.headers + "\r\n" + c.wire, 50000).Close();
      AnswerHead head;
      ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None) << c.name;
      std::string body;
      // The peak is counted on this thread from just before the body read. This catches the moment
      // when old and new storage coexist while the string grows.
      const long long heapBefore = heapcount::ThreadLive();
      heapcount::ResetThreadPeak();
      EXPECT_EQ(ReadAnswerBody(f.reader, head, kRead, kNoStartWait, &body), want) << c.name << " " << size;
      // (plus the strings' terminating zeros)
      EXPECT_LE(heapcount::ThreadPeak() - heapBefore, static_cast<long long>(bound) * 3 / 2 + 16) << c.name << " " << size;
      if (want == NetError::None) {
        EXPECT_TRUE(body == full) << c.name;
      }
      // This holds in the failing case too: reaching bound + 1 must not grow storage past the
      // bound.
      EXPECT_LE(body.capacity(), bound) << c.name << " " << size;
    }
  }
}

// Chunk size lines and the lines after chunks draw on the same line budget as the head, so
// padding them (with extensions, say) cannot go on for ever.
TEST(AnswerBody, ChunkLinesDrawOnTheAnswersLineBudget) {
  // Each size line carries a 60 KiB extension. Two of them, on top of the head, exceed the shared
  // line budget even though each body is a single byte.
  const std::string ext(60 * 1024, 'a');
  const std::string headPad = "X-Pad: " + std::string(netlimits::kAnswerLinesBudgetBytes / 2, 'h') + "\r\n";
  const struct {
    const char* name;
    std::string headers;
    std::string after;
    NetError error;
  } cases[] = {
      {"size-1 chunks behind 60 KiB size lines", "",
       "1 ;x=" + ext + "\r\nz\r\n1 ;x=" + ext + "\r\nz\r\n0\r\n\r\n", NetError::HeaderTooLarge},
      {"a big head leaves less for the chunk lines", headPad,
       "1;x=" + std::string(netlimits::kAnswerLinesBudgetBytes / 2, 'a') + "\r\nz\r\n0\r\n\r\n", NetError::HeaderTooLarge},
      {"long padding after a chunk", "", "1\r\nz" + std::string(netlimits::kAnswerLinesBudgetBytes, ' ') + "\r\n0\r\n\r\n",
       NetError::HeaderTooLarge},
      {"many small chunks within the budget", "", [] {
         std::string s;
         for (int i = 0; i < 1000; ++i) s += "1;i\r\nz\r\n";
         return s + "0\r\n\r\n";
       }(), NetError::None},
  };
  // The 4096-byte pieces split the long extension lines across many reads.
  for (const auto& c : cases) {
    Fixture f;
    f.conn->Send("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n" + c.headers + "\r\n" + c.after, 4096).Close();
    AnswerHead head;
    ASSERT_EQ(ReadAnswerHead(f.reader, kRead, head), NetError::None) << c.name;
    std::string body;
    EXPECT_EQ(ReadAnswerBody(f.reader, head, kRead, kNoStartWait, &body), c.error) << c.name;
  }
}

// A service that never stops sending.
class EndlessStream final : public ByteStream {
 public:
  // Any bytes left of the head are handed out first. After that, every read fills the whole buffer
  // with 'x', never ends and never waits, so only a bound can stop the reader.
  ReadResult Read(char* buffer, std::size_t capacity, int) override {
    const std::size_t n = head_.size() < capacity ? head_.size() : capacity;
    if (n > 0) {
      head_.copy(buffer, n);
      head_.erase(0, n);
      return {ReadStatus::Data, n};
    }
    std::fill_n(buffer, capacity, 'x');
    return {ReadStatus::Data, capacity};
  }
  // Write reports success without storing anything, so this stream serves only reads.
  bool Write(const char*, std::size_t, int) override { return true; }

 private:
  std::string head_ = "HTTP/1.0 200 OK\r\n\r\n";
};

// No fixture clock is needed, since EndlessStream ignores waits. Even with no string to keep the
// body in, the count of body bytes must still stop at the bound.
TEST(AnswerBody, EndlessBodyFailsAtTheBound) {
  EndlessStream stream;
  AnswerStream reader(stream);
  AnswerHead head;
  ASSERT_EQ(ReadAnswerHead(reader, kRead, head), NetError::None);
  EXPECT_EQ(ReadAnswerBody(reader, head, kRead, kNoStartWait, nullptr), NetError::BodyTooLarge);
}

}  // namespace
