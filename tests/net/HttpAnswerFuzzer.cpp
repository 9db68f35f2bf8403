// Feeds arbitrary service bytes to a whole post: status line, headers, interim answers,
// every body framing and redirects over follow-up connections.
// Input: byte 0 sets how many bytes each read hands out, byte 1 how often a read times out
// instead (0: never); the rest is what the service sends, shared by all connections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "net/HttpComm.h"

using namespace net;

namespace {

struct Feed {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  std::size_t piece = 1;
  unsigned timeoutEvery = 0;
  unsigned reads = 0;
  int connections = 0;
};

class FeedStream final : public ByteStream {
 public:
  explicit FeedStream(Feed& feed) : feed_(feed) {}
  ReadResult Read(char* buffer, std::size_t capacity, int) override {
    ++feed_.reads;
    if (feed_.timeoutEvery != 0 && feed_.reads % feed_.timeoutEvery == 0) return {ReadStatus::Timeout, 0};
    if (feed_.pos >= feed_.size) return {ReadStatus::Closed, 0};
    std::size_t n = feed_.size - feed_.pos;
    if (n > feed_.piece) n = feed_.piece;
    if (n > capacity) n = capacity;
    std::memcpy(buffer, feed_.data + feed_.pos, n);
    feed_.pos += n;
    return {ReadStatus::Data, n};
  }
  bool Write(const char*, std::size_t, int) override { return true; }

 private:
  Feed& feed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Feed feed;
  feed.data = data + 2;
  feed.size = size - 2;
  feed.piece = data[0] == 0 ? 65536 : data[0] % 61 + 1;
  feed.timeoutEvery = data[1] % 16;
  Connector connector = [&feed](const Url&, int, NetError& error) -> std::unique_ptr<ByteStream> {
    if (++feed.connections > 20) {
      error = NetError::ConnectRefused;
      return nullptr;
    }
    error = NetError::None;
    return std::make_unique<FeedStream>(feed);
  };
  NameValueList list;
  list.Add("userid", "abcd");
  list.Add("password", "p&ss w=rd");
  std::string text;
  const int status = PostFormOver(connector, "http://127.0.0.1:18611/qzus/userlogin.html", &list, text);
  if (status < 0) std::abort();
  if (status == 404 && !text.empty()) std::abort();
  if (text.size() > feed.size) std::abort();
  if (list[1] != "password=p&ss w=rd") std::abort();
  return 0;
}
