// URLs: what the request line and "Host" are made of, and where redirects lead.
#include <gtest/gtest.h>

#include "net/Url.h"

using namespace net;

namespace {

// The rows show that the default port 80 is left out of the Host header, even when written as
// ":80". The scheme's case does not matter, an empty path becomes "/", a query is kept and a
// fragment dropped. A port must be all digits within 1..65535.
TEST(Url, Parse) {
  const struct {
    const char* text;
    NetError error;
    const char* host;
    int port;
    const char* target;
    const char* hostHeader;
  } cases[] = {
      {"http://127.0.0.1:18611/qzus/userlogin.html", NetError::None, "127.0.0.1", 18611, "/qzus/userlogin.html", "127.0.0.1:18611"},
      {"http://127.0.0.1/a", NetError::None, "127.0.0.1", 80, "/a", "127.0.0.1"},
      {"http://127.0.0.1:80/a", NetError::None, "127.0.0.1", 80, "/a", "127.0.0.1"},
      {"HTTP://host:8080", NetError::None, "host", 8080, "/", "host:8080"},
      {"http://h/p?q=a%20b&x", NetError::None, "h", 80, "/p?q=a%20b&x", "h"},
      {"http://h?q", NetError::None, "h", 80, "/?q", "h"},
      {"http://h/p#frag", NetError::None, "h", 80, "/p", "h"},
      {"https://127.0.0.1/a", NetError::UnsupportedScheme, "", 0, "", ""},
      {"ftp://h/a", NetError::UnsupportedScheme, "", 0, "", ""},
      {"127.0.0.1/a", NetError::BadUrl, "", 0, "", ""},
      {"http:///a", NetError::BadUrl, "", 0, "", ""},
      {"http://h:0/", NetError::BadUrl, "", 0, "", ""},
      {"http://h:65536/", NetError::BadUrl, "", 0, "", ""},
      {"http://h:12x/", NetError::BadUrl, "", 0, "", ""},
      {"", NetError::BadUrl, "", 0, "", ""},
  };
  for (const auto& c : cases) {
    Url url;
    // ASSERT ends the test on the first wrong error. Rows that expect an error check nothing else.
    ASSERT_EQ(ParseUrl(c.text, url), c.error) << c.text;
    if (c.error != NetError::None) continue;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
    EXPECT_EQ(url.target, c.target) << c.text;
    EXPECT_EQ(url.HostHeader(), c.hostHeader) << c.text;
  }
}

// The base path is /qzus/userlogin.html?x=1. A relative name replaces the last segment and drops
// the base query (next.html gives /qzus/next.html). A path starting with "/" keeps the host and
// port, and "//other:81/y" changes both. Blanks around the location are trimmed. CR, space, DEL
// and control bytes are percent-encoded, so "/a\rX: y" cannot end the request line. An existing
// %41 and bytes from 0x80 up stay as they are. https is refused in either case.
TEST(Url, ResolveLocation) {
  Url base;
  ASSERT_EQ(ParseUrl("http://127.0.0.1:18611/qzus/userlogin.html?x=1", base), NetError::None);
  const struct {
    const char* location;
    NetError error;
    const char* host;
    int port;
    const char* target;
  } cases[] = {
      {"/other/page.html", NetError::None, "127.0.0.1", 18611, "/other/page.html"},
      {"next.html", NetError::None, "127.0.0.1", 18611, "/qzus/next.html"},
      {"sub/next.html?a=b", NetError::None, "127.0.0.1", 18611, "/qzus/sub/next.html?a=b"},
      {"  /trimmed  ", NetError::None, "127.0.0.1", 18611, "/trimmed"},
      {"http://127.0.0.1:9000/x", NetError::None, "127.0.0.1", 9000, "/x"},
      {"http://localhost/x", NetError::None, "localhost", 80, "/x"},
      {"//other:81/y", NetError::None, "other", 81, "/y"},
      {"/a\rX: y", NetError::None, "127.0.0.1", 18611, "/a%0DX:%20y"},
      {"rel ative\x7F?q=%41 b", NetError::None, "127.0.0.1", 18611, "/qzus/rel%20ative%7F?q=%41%20b"},
      {"http://127.0.0.1:18611/\x01\xB5", NetError::None, "127.0.0.1", 18611, "/%01\xB5"},
      {"https://127.0.0.1/x", NetError::UnsupportedScheme, "", 0, ""},
      {"HTTPS://127.0.0.1:443/x", NetError::UnsupportedScheme, "", 0, ""},
      {"", NetError::BadUrl, "", 0, ""},
  };
  for (const auto& c : cases) {
    Url out;
    ASSERT_EQ(ResolveLocation(base, c.location, out), c.error) << c.location;
    if (c.error != NetError::None) continue;
    EXPECT_EQ(out.host, c.host) << c.location;
    EXPECT_EQ(out.port, c.port) << c.location;
    EXPECT_EQ(out.target, c.target) << c.location;
  }
}

}  // namespace
