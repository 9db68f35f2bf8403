// The body of a post: value encoding, body rules, the list copy and the wipe helper.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/FormEncoding.h"
#include "HeapCounter.h"
#include "net/HttpComm.h"
#include "net/NameValueList.h"
#include "base/SecureWipe.h"

using namespace net;

using base::SecureWipe;

namespace {

std::string Hex(unsigned char b) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("%") + kHex[b >> 4] + kHex[b & 15];
}

NameValueList ListOf(std::vector<std::string> lines) {
  NameValueList list;
  for (auto& l : lines) list.Add(std::move(l));
  return list;
}

TEST(FormEncoding, EveryByteValue) {
  // Escaped: controls and blank, 0x81..0xFF, the seven reserved bytes, and "&" "+" so a
  // form parser on the service side cannot split or alter a password.
  const std::string escapedPrintables = "*#%<>[]&+";
  for (int v = 0; v < 256; ++v) {
    const unsigned char b = static_cast<unsigned char>(v);
    const bool plain = b >= 0x21 && b <= 0x80 && escapedPrintables.find(static_cast<char>(b)) == std::string::npos;
    const std::string expected = plain ? std::string(1, static_cast<char>(b)) : Hex(b);
    EXPECT_EQ(PercentEncodeValue(std::string(1, static_cast<char>(b))), expected) << "byte 0x" << std::hex << v;
  }
}

TEST(FormEncoding, NamedExamples) {
  const struct {
    std::string in, out;
  } cases[] = {
      {" ", "%20"},         {"#", "%23"},       {"%", "%25"},           {"[", "%5B"},
      {"]", "%5D"},         {"\xB5", "%B5"},    {"\x80", "\x80"},       {"\xFF", "%FF"},
      {"&", "%26"},         {"+", "%2B"},       {"=", "="},             {"/?;'", "/?;'"},
      {"a b=c", "a%20b=c"}, {"\xD6\xD0", "%D6%D0"}, {std::string("\0x", 2), "%00x"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncodeValue(c.in), c.out) << "input: " << c.in;
}

TEST(FormBody, Rules) {
  const struct {
    std::vector<std::string> lines;
    std::string body;
  } cases[] = {
      {{"userid=abcd", "password=abcdef"}, "userid=abcd&password=abcdef"},
      {{"userid=abcd", "password=a b#c"}, "userid=abcd&password=a%20b%23c"},
      {{"userid=abcd", "password=x=y&z+"}, "userid=abcd&password=x=y%26z%2B"},
      {{}, ""},
      {{"us er=a b"}, "us er=a%20b"},        // names are never encoded
      {{"a= b "}, "a=%20b%20"},              // encoded blanks are not trimmed
      {{"  lead", "trail  "}, "lead&trail"}, // lines without "=" stay raw and get trimmed
      {{"a\r\nb"}, "a&b"},                   // CR LF inside becomes "&"
      {{"a\nb"}, "a\nb"},                    // a lone LF stays
      {{"", "a=1", ""}, "a=1"},
      {{"a=1", "", "b=2"}, "a=1&&b=2"},
  };
  for (const auto& c : cases) {
    NameValueList list = ListOf(c.lines);
    EncodeListValues(list);
    EXPECT_EQ(BuildFormBody(list), c.body) << "first line: " << (c.lines.empty() ? "(none)" : c.lines[0]);
  }
}

TEST(FormBody, LoginLengthIs17PlusNamePlusEncodedPassword) {
  NameValueList list = ListOf({"userid=abcd", "password=abcdef"});
  EncodeListValues(list);
  EXPECT_EQ(BuildFormBody(list).size(), 27u);
  NameValueList withEscapes = ListOf({"userid=abcd", "password=ab cd#\xB5"});
  EncodeListValues(withEscapes);
  EXPECT_EQ(BuildFormBody(withEscapes).size(), 17u + 4u + PercentEncodeValue("ab cd#\xB5").size());
}

TEST(BuildParamList, CopiesLinesInOrder) {
  NameValueList source = ListOf({"userid=abcd", "password=a=b=c", "bare"});
  std::unique_ptr<NameValueList> copy = BuildParamList(&source);
  ASSERT_EQ(copy->Lines(), source.Lines());
  (*copy)[1] = "changed";
  EXPECT_EQ(source[1], "password=a=b=c");
  EXPECT_TRUE(BuildParamList(nullptr)->Empty());
  NameValueList empty;
  EXPECT_TRUE(BuildParamList(&empty)->Empty());
}

TEST(NameValueList, NameAndValueSplitAtFirstEquals) {
  EXPECT_EQ(NameValueList::NameOf("password=a=b"), "password");
  EXPECT_EQ(NameValueList::ValueOf("password=a=b"), "a=b");
  EXPECT_EQ(NameValueList::ValueOf("bare"), "");
}

// The shortest password a user may give makes a line short enough to live inside the string
// object itself, so moving it copies its bytes: the storage it leaves, such as the list's
// old array when the list grows, must not go back to the heap with the password in it.
TEST(NameValueList, NoBlockGoesBackToTheHeapHoldingAShortPassword) {
  heapcount::FreedBlockWatch watch("abcdef");
  {
    NameValueList list;
    list.Add("userid", "abcd");
    list.Add("password", "abcdef");
    for (int i = 0; i < 20; ++i) list.Add("x", "y");  // the array grows, several times
    list.Add(std::string("again=abcdef"));
    EncodeListValues(list);
    std::string body = BuildFormBody(list);
    NameValueList copy;
    copy = list;
    SecureWipe(body);
  }
  EXPECT_EQ(watch.Hits(), 0);
}

TEST(SecureWipe, ZeroesTheWholeBufferItHeld) {
  std::string secret(100, 'p');
  secret.resize(10);  // the old bytes past the new end must go too
  const char* data = secret.data();
  const std::size_t capacity = secret.capacity();
  SecureWipe(secret);
  EXPECT_TRUE(secret.empty());
  ASSERT_EQ(secret.data(), data);  // the string kept its buffer, so the bytes can be checked
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(data[i], '\0') << "at " << i;

  std::vector<char> bytes(64, 'q');
  const char* vdata = bytes.data();
  SecureWipe(bytes);
  EXPECT_TRUE(bytes.empty());
  for (std::size_t i = 0; i < 64; ++i) ASSERT_EQ(vdata[i], '\0');
}

}  // namespace
