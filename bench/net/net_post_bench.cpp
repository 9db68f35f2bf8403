// Measures PostForm against the same bytes exchanged with plain sockets, in one run:
//  1. 1000 small login posts (goal: PostForm time <= 1.2 x plain),
//  2. one 64 MiB answer body (goal: throughput >= 2/3 of plain reads, peak memory <= 2 x body).
// Prints figures only.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "HttpComm.h"
#include "TestSocket.h"

// Counting allocator: live heap bytes and their peak.
namespace {
// Bytes held through the replaced operator new, counted by malloc_usable_size. The counter is
// process-wide, so other threads' allocations count as well.
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};
void Count(long long delta) {
  // fetch_add returns the old value, so delta is added once more to get the new total.
  const long long now = gLive.fetch_add(delta) + delta;
  long long peak = gPeak.load();
  // The peak is raised only while the new total is above it. A failed compare_exchange_weak
  // reloads peak, so the loop ends as soon as any thread has stored a value at least as high.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

void* operator new(std::size_t n) {
  // A zero-byte request still asks malloc for 1 byte, so a usable non-null pointer comes back.
  void* p = std::malloc(n ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  // The usable size can exceed n. delete subtracts the same function's result for the same
  // pointer, so the two balance.
  Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  Count(-static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
// Sized deallocation forwards here so it is counted too. The default array forms call these
// functions, so new char[] below is also counted.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPosts = 1000;
// 64 << 20 = 67108864 bytes.
constexpr std::size_t kBigBody = 64u << 20;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

long MaxRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Serves `count` connections: reads one request (head and Content-Length body), sends the
// answer, closes.
void Serve(testsock::Sock listener, int count, const std::string* answer) {
  std::string pending;
  char buffer[16384];
  for (int i = 0; i < count; ++i) {
    const testsock::Sock c = testsock::Accept(listener, 10000);
    if (c == testsock::kInvalid) return;
    pending.clear();
    for (;;) {
      // Once the blank line that ends the head is found, the request is complete at head + 4 +
      // Content-Length bytes. For example, a head ending at 200 with length 36 needs 240 bytes.
      const std::size_t head = pending.find("\r\n\r\n");
      if (head != std::string::npos) {
        const std::size_t at = pending.find("Content-Length: ");
        // The offset of 16 skips the text "Content-Length: ". Without that header, length is 0.
        const std::size_t length = at == std::string::npos ? 0 : std::strtoul(pending.c_str() + at + 16, nullptr, 10);
        if (pending.size() >= head + 4 + length) break;
      }
      const int n = testsock::Recv(c, buffer, sizeof buffer, 10000);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    testsock::Send(c, answer->data(), answer->size());
    // Closing the connection marks the end of the answer; PlainExchange reads until it sees this.
    testsock::Close(c);
  }
}

// The plain-socket side of one exchange: connect, two writes, read until the service closes.
std::size_t PlainExchange(std::uint16_t port, const std::string& head, const std::string& body, char* into,
                          std::size_t capacity) {
  const testsock::Sock s = testsock::Connect(port);
  if (s == testsock::kInvalid) return 0;
  testsock::Send(s, head.data(), head.size());
  testsock::Send(s, body.data(), body.size());
  std::size_t got = 0;
  for (;;) {
    const std::size_t room = capacity - got;
    const int n = testsock::Recv(s, into + got, room < 65536 ? room : 65536, 10000);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got == capacity) break;
  }
  testsock::Close(s);
  return got;
}

std::string RequestHead(std::uint16_t port, std::size_t length) {
  return "POST /qzus/userlogin.html HTTP/1.0\r\nConnection: keep-alive\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(length) +
         "\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";
}

}  // namespace

int main() {
  testsock::Startup();
  std::uint16_t port = 0;
  const testsock::Sock listener = testsock::Listen(0, &port);
  if (listener == testsock::kInvalid) {
    std::printf("cannot listen on 127.0.0.1\n");
    return 1;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/qzus/userlogin.html";
  NameValueList list;
  list.Add("userid", "abcd");
  list.Add("password", "pass word#1");
  const std::string body = "userid=abcd&password=pass%20word%231";
  const std::string head = RequestHead(port, body.size());

  // 1. Small posts, in interleaved batches so that load from elsewhere hits both sides alike.
  const std::string small = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
  constexpr int kBatches = 10;
  constexpr int kPerBatch = kPosts / kBatches;
  int bad = 0;
  // The best values start at 1e9 s, so the first batch sets them. The best ratio pairs each side's
  // fastest batch, which can be different batches.
  double postSecs = 0, plainSecs = 0, bestPost = 1e9, bestPlain = 1e9;
  char reply[256];
  for (int batch = 0; batch < kBatches; ++batch) {
    std::thread server([&] { Serve(listener, kPerBatch, &small); });
    const auto p0 = Clock::now();
    for (int i = 0; i < kPerBatch; ++i) {
      std::string text;
      if (PostForm(url, &list, text) != 200 || text != "ok") ++bad;
    }
    const auto p1 = Clock::now();
    server.join();
    server = std::thread([&] { Serve(listener, kPerBatch, &small); });
    const auto q0 = Clock::now();
    for (int i = 0; i < kPerBatch; ++i) {
      if (PlainExchange(port, head, body, reply, sizeof reply) != small.size()) ++bad;
    }
    const auto q1 = Clock::now();
    server.join();
    postSecs += Seconds(p0, p1);
    plainSecs += Seconds(q0, q1);
    bestPost = std::min(bestPost, Seconds(p0, p1));
    bestPlain = std::min(bestPlain, Seconds(q0, q1));
  }
  std::printf("%d posts: PostForm %.3f s (%.1f us/post), plain sockets %.3f s (%.1f us/post), ratio %.2f, "
              "best batches ratio %.2f (goal <= 1.2)%s\n",
              kPosts, postSecs, postSecs * 1e6 / kPosts, plainSecs, plainSecs * 1e6 / kPosts, postSecs / plainSecs,
              bestPost / bestPlain, bad ? "  [exchanges failed]" : "");

  // 2. One 64 MiB body.
  std::string big = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kBigBody) + "\r\n\r\n";
  const std::size_t bigHead = big.size();
  big.resize(bigHead + kBigBody);
  for (std::size_t i = bigHead; i < big.size(); ++i) big[i] = static_cast<char>(i * 131);
  std::vector<char> plainBuffer(big.size());
  for (std::size_t i = 0; i < plainBuffer.size(); i += 4096) plainBuffer[i] = 1;  // resident before the baselines

  // The server handles one connection, the single big post.
  std::thread server([&] { Serve(listener, 1, &big); });
  // Taken after plainBuffer was touched, so its 64 MiB is already in the peak and rssDelta shows
  // only growth beyond it.
  const long rssBefore = MaxRssKiB();
  const long long liveBefore = gLive.load();
  // Storing the current live count as the peak restarts the high-water mark, so peakHeap covers
  // only growth from here, including the server thread's.
  gPeak.store(liveBefore);
  std::string text;
  const auto b0 = Clock::now();
  const int status = PostForm(url, &list, text);
  const auto b1 = Clock::now();
  const long long peakHeap = gPeak.load() - liveBefore;
  const long rssDelta = MaxRssKiB() - rssBefore;
  server.join();
  const bool bigOk = status == 200 && text.size() == kBigBody && text.compare(0, kBigBody, big, bigHead, kBigBody) == 0;
  // Clearing the text and requesting shrink_to_fit let its 64 MiB go before the plain reads.
  text.clear();
  text.shrink_to_fit();

  // Plain reads into fresh memory, as any reader must hold the body somewhere new...
  server = std::thread([&] { Serve(listener, 1, &big); });
  const auto f0 = Clock::now();
  // The allocation is inside the timed span, like any reader needing new memory for the body.
  std::unique_ptr<char[]> fresh(new char[big.size()]);
  const std::size_t freshGot = PlainExchange(port, head, body, fresh.get(), big.size());
  const auto f1 = Clock::now();
  server.join();
  // The fresh buffer is freed before the next exchange.
  fresh.reset();

  // ...and into memory already touched: the bare socket speed.
  server = std::thread([&] { Serve(listener, 1, &big); });
  const auto c0 = Clock::now();
  const std::size_t plainGot = PlainExchange(port, head, body, plainBuffer.data(), plainBuffer.size());
  const auto c1 = Clock::now();
  server.join();

  // 64 MiB moved on each side, one exchange each.
  const double mib = static_cast<double>(kBigBody) / (1 << 20);
  const double postRate = mib / Seconds(b0, b1), freshRate = mib / Seconds(f0, f1), plainRate = mib / Seconds(c0, c1);
  const bool complete = bigOk && freshGot == big.size() && plainGot == big.size();
  std::printf("64 MiB body: PostForm %.0f MiB/s; plain reads into a fresh buffer %.0f MiB/s, ratio %.2f (goal >= 0.67)%s\n",
              postRate, freshRate, postRate / freshRate, complete ? "" : "  [transfer incomplete]");
  std::printf("64 MiB body: plain reads into touched memory %.0f MiB/s, ratio %.2f (bare socket speed, for reference)\n",
              plainRate, postRate / plainRate);
  std::printf("64 MiB body: peak heap during PostForm %.1f MiB (%.2f x body), maxrss delta %.1f MiB (goal <= 2 x body)\n",
              static_cast<double>(peakHeap) / (1 << 20), static_cast<double>(peakHeap) / kBigBody,
              static_cast<double>(rssDelta) / 1024);
  testsock::Close(listener);
  return 0;
}
