// An in-memory service for the HTTP code: each connection plays a script of byte pieces,
// pauses and a close, on a virtual clock, and records what the client wrote. Time-outs and
// start waits are then checked exactly and without waiting for real.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ByteStream.h"
#include "net/HttpClient.h"
#include "net/Url.h"

namespace scripted {

using namespace net;

constexpr long long kForever = 1LL << 40;

struct Event {
  enum Kind { Bytes, Pause, Close } kind;
  std::string bytes;
  long long pauseMs = 0;
};

struct Connection {
  std::vector<Event> events;
  std::vector<std::string> writes;  // one entry per Write call of the client
  Url url;                          // where the client connected
  bool released = false;            // the client destroyed the stream (closed the connection)

  // The service sends these bytes; piece > 0 splits them into separate reads.
  Connection& Send(const std::string& bytes, std::size_t piece = 0) {
    if (piece == 0) piece = bytes.size() ? bytes.size() : 1;
    for (std::size_t i = 0; i < bytes.size(); i += piece) events.push_back({Event::Bytes, bytes.substr(i, piece), 0});
    return *this;
  }
  Connection& Pause(long long ms) {
    events.push_back({Event::Pause, {}, ms});
    return *this;
  }
  Connection& Silence() { return Pause(kForever); }
  Connection& Close() {
    events.push_back({Event::Close, {}, 0});
    return *this;
  }
  std::string Written() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }
};

class Stream final : public ByteStream {
 public:
  Stream(std::shared_ptr<Connection> conn, long long* clock) : conn_(std::move(conn)), clock_(clock) {}
  ~Stream() override { conn_->released = true; }

  ReadResult Read(char* buffer, std::size_t capacity, int timeoutMs) override {
    long long left = timeoutMs;
    while (next_ < conn_->events.size()) {
      Event& e = conn_->events[next_];
      if (e.kind == Event::Close) return {ReadStatus::Closed, 0};
      if (e.kind == Event::Pause) {
        if (e.pauseMs > left) {
          e.pauseMs -= left;
          *clock_ += left;
          return {ReadStatus::Timeout, 0};
        }
        left -= e.pauseMs;
        *clock_ += e.pauseMs;
        ++next_;
        continue;
      }
      const std::size_t n = std::min(capacity, e.bytes.size() - offset_);
      std::copy_n(e.bytes.data() + offset_, n, buffer);
      offset_ += n;
      if (offset_ == e.bytes.size()) {
        offset_ = 0;
        ++next_;
      }
      return {ReadStatus::Data, n};
    }
    return {ReadStatus::Closed, 0};  // the script ended: the service closed
  }

  bool Write(const char* data, std::size_t size, int) override {
    conn_->writes.emplace_back(data, size);
    return true;
  }

 private:
  std::shared_ptr<Connection> conn_;
  long long* clock_;
  std::size_t next_ = 0;
  std::size_t offset_ = 0;
};

// The connections in the order the client opens them; one more connect is refused.
class Network {
 public:
  Connection& Add() {
    connections.push_back(std::make_shared<Connection>());
    return *connections.back();
  }

  Connector MakeConnector() {
    return [this](const Url& url, int, NetError& error) -> std::unique_ptr<ByteStream> {
      if (opened >= connections.size()) {
        error = NetError::ConnectRefused;
        return nullptr;
      }
      auto& conn = connections[opened++];
      conn->url = url;
      error = NetError::None;
      return std::make_unique<Stream>(conn, &clockMs);
    };
  }

  // The virtual clock, for the post's deadline.
  MsClock MakeClock() {
    return [this] { return static_cast<std::int64_t>(clockMs); };
  }

  std::vector<std::shared_ptr<Connection>> connections;
  std::size_t opened = 0;
  long long clockMs = 0;
};

}  // namespace scripted
