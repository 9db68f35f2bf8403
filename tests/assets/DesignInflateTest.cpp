// Unpacking the stored design: what the build packs comes back byte for byte, and every
// damaged stream is refused rather than half-read.
#include "assets/DesignInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// gzip (windowBits 16 + 15) or zlib (15) packing of `text`.
std::vector<uint8_t> Pack(const std::string& text, int windowBits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> out(deflateBound(&z, text.size()) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A design-like text: header lines and a long hex picture, larger than one inflate chunk.
std::string SampleDesign() {
  std::string text = "object LoginFrm: TLoginFrm\r\n  Caption = '\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD'\r\n";
  text += "  Picture.Data = {";
  for (int i = 0; i < 60000; ++i) text += "0123456789ABCDEF"[(i * 7 + i / 640) % 16];
  return text + "}\r\nend\r\n";
}

TEST(LoginDesignInflate, RoundTripsGzipAndZlib) {
  const std::string text = SampleDesign();
  for (int windowBits : {16 + MAX_WBITS, MAX_WBITS}) {
    SCOPED_TRACE(windowBits);
    const std::vector<uint8_t> packed = Pack(text, windowBits);
    EXPECT_EQ(assets::InflateDesign(packed.data(), packed.size()), text);
  }
}

TEST(LoginDesignInflate, RefusesDamagedStreams) {
  const std::vector<uint8_t> good = Pack(SampleDesign(), 16 + MAX_WBITS);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not packed", {'o', 'b', 'j', 'e', 'c', 't', ' ', 'L'}});
  cases.push_back({"cut in the middle", {good.begin(), good.begin() + good.size() / 2}});
  cases.push_back({"cut before the trailer", {good.begin(), good.end() - 4}});
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() - 6] ^= 0xFF;  // the CRC no longer matches
  cases.push_back({"checksum wrong", flipped});
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  cases.push_back({"bytes after the stream", trailing});
  for (const Case& c : cases)
    EXPECT_THROW(assets::InflateDesign(c.bytes.data(), c.bytes.size()), assets::EDesignInflateError) << c.what;
}

TEST(LoginDesignInflate, StopsAtTheLimit) {
  const std::string text(100000, 'A');  // packs to a few hundred bytes
  const std::vector<uint8_t> packed = Pack(text, 16 + MAX_WBITS);
  EXPECT_THROW(assets::InflateDesign(packed.data(), packed.size(), 99999), assets::EDesignInflateError);
  EXPECT_EQ(assets::InflateDesign(packed.data(), packed.size(), 100000).size(), 100000u);
}

}  // namespace
