// The hostile services the form post must survive, as one table shared by the test (which
// holds each row to its bounds) and the benchmark (which prints the figures). Each row's
// service is a raw-socket thread on loopback that ends by itself once the post is over or
// its own time bound has passed.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "LoopbackServer.h"

namespace hostile {

using Clock = std::chrono::steady_clock;

// What a row's service script gets: its listener, where the thief listens (for the rows
// that redirect elsewhere), and its pacing.
class Service {
 public:
  Service(LoopbackServer& server, std::string thief, const std::atomic<bool>& postDone, Clock::time_point end)
      : server(server), thief(std::move(thief)), postDone_(postDone), end_(end) {}

  LoopbackServer& server;
  std::string thief;  // "host:port" of a listener that must receive nothing

  // The next connection, or null once the post is over or the service's time is up.
  ServerConn* Accept();
  // The service's own pace: false (at once) when the post is over or the time is up.
  bool Pause(int ms);
  bool Over() const;

 private:
  const std::atomic<bool>& postDone_;
  Clock::time_point end_;
};

enum class Thief { None, OtherHost, OtherPort };

// What one post against a row's service gave and what the service saw.
struct Run {
  int status = 0;
  std::string text;
  long long elapsedMs = 0;
  long long peakHeapBytes = 0;       // the posting thread's heap peak above its start
  std::vector<std::string> requests; // complete requests received, in order, all connections
  std::size_t connections = 0;
  std::size_t thiefConnections = 0;  // connections the thief's listener received
  bool listening = true;
};

struct Row {
  const char* name;
  Thief thief;
  std::function<void(Service&)> serve;
  int status;                  // what PostForm must return
  long long minElapsedMs;      // the post must last at least this (0: no floor) ...
  long long maxElapsedMs;      // ... and at most this
  long long maxPeakHeapBytes;  // the posting thread's heap peak
  // Further checks of the run; an empty string when they hold.
  std::function<std::string(const Run&)> check;
};

std::vector<Row> Rows();

// Runs the row: its service (and thief) on loopback, one PostForm of a login against it on
// the calling thread.
Run RunRow(const Row& row);

}  // namespace hostile
