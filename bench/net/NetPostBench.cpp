// Measures PostForm against the same bytes exchanged with plain sockets, in one run:
//  1. 1000 small login posts (goal: PostForm time <= 1.2 x plain),
//  2. the table of hostile services (goals: worst elapsed <= the post's deadline + 100 ms,
//     peak memory of a post < 4 MiB beyond the baseline),
//  3. answer bodies of the body bound, 2 MiB (goal: throughput >= 2/3 of plain reads, peak
//     heap <= 1.5 x body).
// Prints figures only.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "HeapCounter.h"
#include "HostileServices.h"
#include "LoginRequest.h"
#include "net/PostForm.h"
#include "net/NetLimits.h"
#include "RequestFrame.h"
#include "TestSocket.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;
// Small posts in total, split evenly over kBatches: 2000 / 20 gives 100 posts per batch on each
// side.
constexpr int kPosts = 2000;
// The body bound from netlimits, so the answers in section 3 sit exactly at the limit.
constexpr std::size_t kBigBody = static_cast<std::size_t>(netlimits::kMaxBodyBytes);
// Rounds per side in section 3; each side moves kBigBody * 32 body bytes.
constexpr int kBigRounds = 32;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// ru_maxrss is a high-water mark and can only rise. A difference of two readings therefore shows
// only how far a step pushed the peak past every earlier one.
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
    // Accept waits up to 10000 ms. If it fails, the server returns early and serves fewer than
    // count connections.
    const testsock::UniqueSock c(testsock::Accept(listener, 10000));
    if (!c) return;
    pending.clear();
    // FrameRequest judges from the bytes so far whether a whole request, head and body, is
    // present. The answer is also sent when Recv ends the loop with 0 or an error.
    while (!testsock::FrameRequest(pending).CompleteIn(pending.size())) {
      const int n = testsock::Recv(c.get(), buffer, sizeof buffer, 10000);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    testsock::Send(c.get(), answer->data(), answer->size());
  }
}

// The plain-socket side of one exchange: connect, two writes, read until the service closes.
std::size_t PlainExchange(std::uint16_t port, const std::string& head, const std::string& body, char* into,
                          std::size_t capacity) {
  const testsock::UniqueSock s(testsock::Connect(port));
  if (!s) return 0;
  testsock::Send(s.get(), head.data(), head.size());
  testsock::Send(s.get(), body.data(), body.size());
  std::size_t got = 0;
  for (;;) {
    // Each Recv asks for at most 64 KiB and never for more than the room left. The count includes
    // the answer head, which is why callers compare it with the whole answer's size.
    const std::size_t room = capacity - got;
    const int n = testsock::Recv(s.get(), into + got, room < 65536 ? room : 65536, 10000);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got == capacity) break;
  }
  return got;
}

}  // namespace

int main() {
  testsock::Startup();
  std::uint16_t port = 0;
  const testsock::UniqueSock listener(testsock::Listen(0, &port));
  if (!listener) {
    std::printf("cannot listen on 127.0.0.1\n");
    return 1;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/qzus/userlogin.html";
  NameValueList list;
  list.Add("userid", "abcd");
  list.Add("password", "pass word#1");
  // The body is written out by hand from list's values, with the space as %20 and # as %23, so the
  // plain side sends fixed bytes of known length.
  const std::string body = "userid=abcd&password=pass%20word%231";
  const std::string head = qztest::LoginRequestHead("/qzus/userlogin.html", "127.0.0.1:" + std::to_string(port), body.size());

  // 1. Small posts, in interleaved batches so that load from elsewhere hits both sides alike.
  const std::string small = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
  constexpr int kBatches = 20;
  constexpr int kPerBatch = kPosts / kBatches;
  int bad = 0;
  double postSecs = 0, plainSecs = 0;
  std::vector<double> batchRatios;
  char reply[256];
  for (int batch = 0; batch < kBatches; ++batch) {
    // Each server thread accepts exactly kPerBatch connections and is joined before the next one
    // starts, so only one thread accepts on the listener at a time.
    std::thread server([&] { Serve(listener.get(), kPerBatch, &small); });
    const auto p0 = Clock::now();
    for (int i = 0; i < kPerBatch; ++i) {
      std::string text;
      // Failures are counted, not fatal; their time stays in the batch timings.
      if (PostForm(url, &list, text) != 200 || text != "ok") ++bad;
    }
    const auto p1 = Clock::now();
    server.join();
    server = std::thread([&] { Serve(listener.get(), kPerBatch, &small); });
    const auto q0 = Clock::now();
    for (int i = 0; i < kPerBatch; ++i) {
      if (PlainExchange(port, head, body, reply, sizeof reply) != small.size()) ++bad;
    }
    const auto q1 = Clock::now();
    server.join();
    postSecs += Seconds(p0, p1);
    plainSecs += Seconds(q0, q1);
    // The ratio is taken per batch. After sorting, the printed median is element 20 / 2, the
    // eleventh smallest.
    batchRatios.push_back(Seconds(p0, p1) / Seconds(q0, q1));
  }
  std::sort(batchRatios.begin(), batchRatios.end());
  std::printf("%d posts: PostForm %.3f s (%.1f us/post), plain sockets %.3f s (%.1f us/post)%s\n", kPosts, postSecs,
              postSecs * 1e6 / kPosts, plainSecs, plainSecs * 1e6 / kPosts, bad ? "  [exchanges failed]" : "");
  std::printf("postform_ratio_to_plain_median %.2f (rounds %d alternating: min %.2f, max %.2f; goal <= 1.2)\n",
              batchRatios[batchRatios.size() / 2], kBatches, batchRatios.front(), batchRatios.back());

  // 2. The hostile services: the biggest body alone first, while the process's resident
  // peak is still that of small posts; then all of them at once, each on its own ports.
  for (const auto& row : hostile::Rows()) {
    // Only rows whose name contains "200 MiB" run here; every row runs again below.
    if (std::string(row.name).find("200 MiB") == std::string::npos) continue;
    // Because ru_maxrss only rises, running this row first keeps its growth from being hidden by a
    // higher peak from the concurrent runs.
    const long rssBefore = MaxRssKiB();
    const hostile::Run run = hostile::RunRow(row);
    std::printf("hostile \"%s\" alone: status %d after %lld ms, peak heap %.2f MiB, maxrss growth %.2f MiB (goal < 4)\n",
                row.name, run.status, run.elapsedMs, static_cast<double>(run.peakHeapBytes) / (1 << 20),
                static_cast<double>(MaxRssKiB() - rssBefore) / 1024);
  }
  const std::vector<hostile::Row> rows = hostile::Rows();
  std::vector<std::future<hostile::Run>> runs;
  // Every row starts on its own thread at once. The lambda holds a reference into rows, which
  // outlives the futures because each get() is called below.
  for (const auto& row : rows) runs.push_back(std::async(std::launch::async, [&row] { return hostile::RunRow(row); }));
  long long worstMs = 0, worstHeap = 0;
  const char* slowest = "";
  const char* hungriest = "";
  int wrong = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Results are collected in row order; each get() waits for its run.
    const hostile::Run run = runs[i].get();
    // A row counts as wrong if its service was not listening or the status differs from the row's
    // own status.
    if (!run.listening || run.status != rows[i].status) ++wrong;
    // The comparison is strict, so on ties the first row's name is kept. If every elapsed time is
    // 0, slowest stays as initialised.
    if (run.elapsedMs > worstMs) {
      worstMs = run.elapsedMs;
      slowest = rows[i].name;
    }
    if (run.peakHeapBytes > worstHeap) {
      worstHeap = run.peakHeapBytes;
      hungriest = rows[i].name;
    }
  }
  // The over-deadline figure is negative when even the slowest post finished before the deadline.
  std::printf("hostile table (%zu services): worst PostForm elapsed %lld ms (\"%s\"), deadline %d ms, over it by %lld ms "
              "(goal <= 100)%s\n",
              rows.size(), worstMs, slowest, netlimits::kPostDeadlineMs, worstMs - netlimits::kPostDeadlineMs,
              wrong ? "  [unexpected statuses]" : "");
  std::printf("hostile table: peak heap of one post %.2f MiB (\"%s\") (goal < 4)\n",
              static_cast<double>(worstHeap) / (1 << 20), hungriest);
  // 3. Bodies of the bound, kBigRounds of them per side.
  std::string big = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kBigBody) + "\r\n\r\n";
  const std::size_t bigHead = big.size();
  big.resize(bigHead + kBigBody);
  // The filler varies from byte to byte, so the compare below would catch bytes delivered at the
  // wrong offset.
  for (std::size_t i = bigHead; i < big.size(); ++i) big[i] = static_cast<char>(i * 131);
  std::vector<char> plainBuffer(big.size());
  // Writing one byte per 4096-byte page makes the buffer resident now. Later plain reads into it
  // then pay no first-touch cost.
  for (std::size_t i = 0; i < plainBuffer.size(); i += 4096) plainBuffer[i] = 1;  // resident before the baselines

  std::thread server([&] { Serve(listener.get(), kBigRounds, &big); });
  // The baseline is taken after the server thread has started and both buffers exist. After each
  // round, ProcessPeak minus this baseline is read and the largest value kept.
  const long long liveBefore = heapcount::ProcessLive();
  heapcount::ResetProcessPeak();
  long long peakHeap = 0;
  bool bigOk = true;
  const auto b0 = Clock::now();
  for (int i = 0; i < kBigRounds; ++i) {
    std::string text;
    const int status = PostForm(url, &list, text);
    // Once a round fails, && skips the checks for the rounds that follow; bigOk stays false.
    bigOk = bigOk && status == 200 && text.size() == kBigBody && text.compare(0, kBigBody, big, bigHead, kBigBody) == 0;
    peakHeap = std::max(peakHeap, heapcount::ProcessPeak() - liveBefore);
  }
  const auto b1 = Clock::now();
  server.join();

  // Plain reads into fresh memory, as any reader must hold the body somewhere new...
  server = std::thread([&] { Serve(listener.get(), kBigRounds, &big); });
  std::size_t freshGot = 0;
  const auto f0 = Clock::now();
  for (int i = 0; i < kBigRounds; ++i) {
    // A new buffer is allocated in every round, inside the timed span; unique_ptr frees it at the
    // end of the round.
    std::unique_ptr<char[]> fresh(new char[big.size()]);
    freshGot += PlainExchange(port, head, body, fresh.get(), big.size());
  }
  const auto f1 = Clock::now();
  server.join();

  // ...and into memory already touched: the bare socket speed.
  server = std::thread([&] { Serve(listener.get(), kBigRounds, &big); });
  std::size_t plainGot = 0;
  const auto c0 = Clock::now();
  for (int i = 0; i < kBigRounds; ++i) plainGot += PlainExchange(port, head, body, plainBuffer.data(), plainBuffer.size());
  const auto c1 = Clock::now();
  server.join();

  // Body bytes per side in MiB: kBigBody * kBigRounds / 2^20, which is 64 for a 2 MiB bound.
  const double mib = static_cast<double>(kBigBody) * kBigRounds / (1 << 20);
  const double postRate = mib / Seconds(b0, b1), freshRate = mib / Seconds(f0, f1), plainRate = mib / Seconds(c0, c1);
  // PlainExchange counts the answer head too, so its totals are compared with big.size() rather
  // than kBigBody.
  const bool complete = bigOk && freshGot == big.size() * kBigRounds && plainGot == big.size() * kBigRounds;
  std::printf("%d bodies of %zu KiB: PostForm %.0f MiB/s; plain reads into a fresh buffer %.0f MiB/s, ratio %.2f (goal >= 0.67)%s\n",
              kBigRounds, kBigBody >> 10, postRate, freshRate, postRate / freshRate, complete ? "" : "  [transfer incomplete]");
  std::printf("bodies of %zu KiB: plain reads into touched memory %.0f MiB/s, ratio %.2f (bare socket speed, for reference)\n",
              kBigBody >> 10, plainRate, postRate / plainRate);
  // The ratio divides by one body. For example, a 3 MiB peak over a 2 MiB body prints 1.50.
  std::printf("bodies of %zu KiB: peak heap during PostForm %.2f MiB (%.2f x body, goal <= 1.5)\n", kBigBody >> 10,
              static_cast<double>(peakHeap) / (1 << 20), static_cast<double>(peakHeap) / kBigBody);

  return 0;
}
