// The design text parser on its own, on any platform: the hand-off of wide character codes
// to the caller's converter, and the seed corpus of its fuzzer replayed whole and cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/DesignParser.h"
#include "TestFiles.h"

using namespace forms;

namespace {

// Records each run of units it is handed and writes it as <u1,u2,...>.
std::vector<std::u16string> g_runs;
// Each call appends its run to the global g_runs, which is never cleared here, so a test that
// checks the runs clears it first. Units 29992 and 25143 come out as "<29992,25143>". It always
// returns true, so with this converter the parse never fails on a conversion.
bool Record(const char16_t* units, size_t count, std::string& out) {
  g_runs.emplace_back(units, count);
  out += '<';
  for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(unsigned(units[i]));
  out += '>';
  return true;
}
// Always gives the converter's failure answer, so any run of wide codes makes the parse fail.
bool Refuse(const char16_t*, size_t, std::string&) { return false; }
// Accepts every run and writes nothing for it, so the corpus tests can parse without caring how
// wide codes convert.
bool Ignore(const char16_t*, size_t, std::string&) { return true; }

// Binary mode keeps every byte as it is, including \r and bytes past ASCII, for the parser to see.
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the grammar ----

std::string Wrap(const std::string& body) { return "object F: TF\n" + body + "end\n"; }

// EXPECT rather than ASSERT: a wrong property count is reported, and the first property is still
// returned for the checks that follow.
const DesignValue& OnlyValue(const DesignNode& node) {
  EXPECT_EQ(node.properties.size(), 1u);
  return node.properties.at(0).value;
}

// Each case is a single property line inside Wrap. $FF reads as hex 255, a doubled quote stands
// for one quote, and #13#10 go into the text as bytes. '+' joins strings across a line break,
// codes above 255 pass through Record (#29992 becomes <29992>), and GBK bytes inside quotes come
// through unchanged.
TEST(DesignParse, ValueShapes) {
  struct Case {
    const char* text;
    DesignValue::Kind kind;
    int64_t integer;
    std::string textValue;
  };
  const Case cases[] = {
      {"A = -11\n", DesignValue::Kind::Integer, -11, ""},
      {"A = $FF\n", DesignValue::Kind::Integer, 255, ""},
      {"A = -16777201\n", DesignValue::Kind::Integer, -16777201, ""},
      {"A = 'it''s'\n", DesignValue::Kind::String, 0, "it's"},
      {"A = ''\n", DesignValue::Kind::String, 0, ""},
      {"A = 'x'#13#10'y'\n", DesignValue::Kind::String, 0, "x\r\ny"},
      {"A = 'ab' +\n    'cd'\n", DesignValue::Kind::String, 0, "abcd"},
      {"A = #29992#25143\n", DesignValue::Kind::String, 0, "<29992,25143>"},
      {"A = 'x'#29992'y'\n", DesignValue::Kind::String, 0, "x<29992>y"},
      {"A = '\xD3\xC3\xBB\xA7'\n", DesignValue::Kind::String, 0, "\xD3\xC3\xBB\xA7"},
      {"A = fsStayOnTop\n", DesignValue::Kind::Identifier, 0, "fsStayOnTop"},
      {"A = True\n", DesignValue::Kind::Identifier, 0, "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DesignNode root = ParseDesign(Wrap(c.text), Record);
    const DesignValue& v = OnlyValue(root);
    EXPECT_EQ(v.kind, c.kind);
    // Integer cases compare only the number, and every other kind compares only the text, so
    // textValue is unused for integers.
    if (c.kind == DesignValue::Kind::Integer) {
      EXPECT_EQ(v.integer, c.integer);
    } else {
      EXPECT_EQ(v.text, c.textValue);
    }
  }
}

// Child objects and inherited ones both land in children rather than in properties, which is why
// there are 4 properties and 2 children.
TEST(DesignParse, SetsListsBinaryAndTree) {
  DesignNode root = ParseDesign(
      "object Frm: TFrm\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Empty = []\n"
      "  Lines.Strings = (\n    'one'\n    'two''s')\n"
      "  Data = {\n    0A0b\n    FF}\n"
      "  object a: TA\n    object b: TB\n    end\n  end\n"
      "  inherited c: TC\n  end\n"
      "end\n",
      Record);
  EXPECT_EQ(root.name, "Frm");
  EXPECT_EQ(root.className, "TFrm");
  ASSERT_EQ(root.properties.size(), 4u);
  EXPECT_EQ(root.properties[0].name, "Font.Style");
  EXPECT_EQ(root.properties[0].value.items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_TRUE(root.properties[1].value.items.empty());
  EXPECT_EQ(root.properties[1].value.kind, DesignValue::Kind::Set);
  EXPECT_EQ(root.properties[2].value.items, (std::vector<std::string>{"one", "two's"}));
  // The hex digits are read without regard to case, and the line breaks and blanks inside the
  // braces are skipped: "0A0b" and "FF" give 0A 0B FF.
  EXPECT_EQ(root.properties[3].value.data, (std::vector<uint8_t>{0x0A, 0x0B, 0xFF}));
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].name, "a");
  ASSERT_EQ(root.children[0].children.size(), 1u);
  EXPECT_EQ(root.children[0].children[0].className, "TB");
  EXPECT_EQ(root.children[1].name, "c");
}

// Binary data: the digits of a byte may stand apart, split by blanks or a line break.
TEST(DesignParse, BinaryDataPairsDigitsAcrossBlanksAndLines) {
  struct Case {
    const char* data;
    std::vector<uint8_t> bytes;
  };
  // "{0A1 B2C}" gives 0A 1B 2C: the blank sits inside the byte 1B and does not end it, and the
  // last case splits one byte the same way in the middle of a long run.
  const Case cases[] = {
      {"{}", {}},
      {"{ 0A}", {0x0A}},
      {"{0 A}", {0x0A}},
      {"{0\n    A}", {0x0A}},
      {"{0A0b\n\n  ff }", {0x0A, 0x0B, 0xFF}},
      {"{0A1 B2C}", {0x0A, 0x1B, 0x2C}},
      // Long runs, as a picture's lines are: whole steps of sixteen digits, then the rest.
      {"{00112233445566778899AABBCCDDEEFFaabbccddeeff0123456789abcdefABCDEF01\n  FE}",
       {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xAA,
        0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF, 0x01, 0xFE}},
      {"{0123456789ABCDE F0123456789abcdef}", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45,
                                               0x67, 0x89, 0xAB, 0xCD, 0xEF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // The property B that follows makes the line count of the binary data visible.
    DesignNode root = ParseDesign(std::string("object F: TF\n  A = ") + c.data + "\n  B = 1\nend\n", Record);
    ASSERT_EQ(root.properties.size(), 2u);
    EXPECT_EQ(root.properties[0].value.data, c.bytes);
    EXPECT_EQ(root.properties[1].line, 3 + static_cast<int>(std::count(c.data, c.data + std::strlen(c.data), '\n')));
  }
}

TEST(DesignParse, MalformedTextFailsWithItsLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "object x" + std::to_string(i) + ": T\n";
  const Case cases[] = {
      {"object F: TF\n  A = 1\n", "line 3"},                 // no end
      {"object F: TF\n  A = 'open\nend\n", "line 2"},        // unterminated string
      {"object F: TF\n  A = {ABC}\nend\n", "line 2"},        // odd hex digits
      {"object F: TF\n  A = {AZ}\nend\n", "line 2"},         // bad hex digit
      {"object F: TF\n  A = {0A\n  0}\nend\n", "line 3"},     // odd hex digits, a line on
      {"object F: TF\n  A = {0A\n  G0}\nend\n", "line 3"},    // bad hex digit, a line on
      {"object F: TF\n  A = {0A\n 0B", "line 3"},             // binary data without its brace
      {"object F: TF\n  A = {00112233445566778899aabbccddeeff\n  0011223344G566778899aabbccddeeff}\nend\n",
       "line 3"},                                              // a bad digit inside a long run
      {"object F: TF\n  A = {00112233445566778899aabbccddeeff\n  00112233445566778899aabbccddee\x80" "f}\nend\n",
       "line 3"},                                              // a byte past ASCII inside a long run
      {"object F: TF\n  A =\nend\n", "line 2"},              // value missing
      {"object F: TF\n  A = 'a' +\n  B = 1\nend\n", "line 3"},  // '+' without a string
      {"object F: TF\nend\nobject G: TG\nend\n", "line 3"},  // text after the root
      {"object F: TF\n  object a: TA\n  end\n  B = 1\nend\n", "line 4"},  // property after child
      {"F = 1\n", "line 1"},                                 // no object
      {"object F TF\nend\n", "line 1"},                      // missing ':'
      {"object F: TF\n  A = 1.5\nend\n", "line 2"},          // no floating point
      {"object F: TF\n  A = #\nend\n", "line 2"},            // empty character code
      {"object F: TF\n  A = [a b]\nend\n", "line 2"},        // set without comma
      {"object F: TF\n  A = 99999999999999\nend\n", "line 2"},
  };
  // The message only has to contain "line N" somewhere; any exception other than EDesignError
  // escapes and fails the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseDesign(c.text, Record);
      ADD_FAILURE() << "accepted";
    } catch (const EDesignError& e) {
      EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
    }
  }
  // Forty nested objects, none of them ended: only the refusal is checked, not its line.
  EXPECT_THROW(ParseDesign(deep, Record), EDesignError);
}

// Codes above 255 that stand next to each other reach the converter as one run. A code of 255 or
// less is written as a byte and splits the runs, so "#300#65#301" makes two runs with A between
// them. "#$12C + #$12D" is 300 and 301 joined across '+' into one run.
TEST(DesignParserCodes, RunsAboveByteRangeGoToTheConverterInOrderBetweenTheBytes) {
  struct Case {
    const char* value;
    const char* text;
    std::vector<std::u16string> runs;
  };
  const Case cases[] = {
      {"#29992#25143", "<29992,25143>", {u"\u7528\u6237"}},
      {"'x'#29992'y'", "x<29992>y", {u"\u7528"}},
      {"#300#65#301", "<300>A<301>", {u"\u012C", u"\u012D"}},
      {"#$12C + #$12D", "<300,301>", {u"\u012C\u012D"}},
      {"'plain'#255", "plain\xFF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // g_runs is shared by all the cases, so it is cleared before each one.
    g_runs.clear();
    DesignNode root = ParseDesign(std::string("object F: TF\n  A = ") + c.value + "\nend\n", Record);
    ASSERT_EQ(root.properties.size(), 1u);
    EXPECT_EQ(root.properties[0].value.text, c.text);
    EXPECT_EQ(g_runs, c.runs);
  }
}

TEST(DesignParserCodes, ARefusedConversionFailsWithItsLine) {
  try {
    ParseDesign("object F: TF\n  A = 1\n  B = 'x'#29992\nend\n", Refuse);
    ADD_FAILURE() << "accepted";
  } catch (const EDesignError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
  // The code 65536 does not fit in one char16_t unit, and it is refused even though Record would
  // accept any run.
  EXPECT_THROW(ParseDesign("object F: TF\n  A = #65536\nend\n", Record), EDesignError);
}

// The fuzzer's seeds: each one reads, and every shorter prefix of it is read or refused
// with EDesignError (under the sanitizers a stray read past the text shows here).
TEST(DesignParserCorpus, SeedsReadAndEveryPrefixIsReadOrRefused) {
  const std::vector<std::string> files = qztest::ListFiles(QZ_TEST_DESIGN_CORPUS_DIR);
  // Without this check, an empty corpus directory would let the test pass having checked nothing.
  ASSERT_FALSE(files.empty()) << QZ_TEST_DESIGN_CORPUS_DIR;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string text = ReadAll(path);
    EXPECT_NO_THROW(ParseDesign(text, Ignore));
    // n runs from 0 to size minus 1, so every proper prefix is tried, the empty text included.
    // Only EDesignError is caught; anything else fails the test.
    for (size_t n = 0; n < text.size(); ++n) {
      try {
        ParseDesign(text.substr(0, n), Ignore);
      } catch (const EDesignError&) {
      }
    }
  }
}

TEST(DesignParserCorpus, TheLoginSeedKeepsItsTreeAndValues) {
  const std::string text = ReadAll(std::string(QZ_TEST_DESIGN_CORPUS_DIR) + "/login");
  g_runs.clear();
  DesignNode root = ParseDesign(text, Record);
  EXPECT_EQ(root.name, "LoginFrm");
  EXPECT_EQ(root.className, "TLoginFrm");
  std::vector<std::string> children;
  for (const DesignNode& child : root.children) children.push_back(child.name + ":" + child.className);
  EXPECT_EQ(children, (std::vector<std::string>{"img1:TImage", "LKlbRegedit:TbsSkinTextLabel",
                                                "btnland:TPngButtonEx", "edPassword:TRzEdit", "tmr1:TTimer"}));
  // The second root property is the caption, whose four wide codes reach the text through Record.
  EXPECT_EQ(root.properties.at(1).value.text, "<29992,25143,30331,38470>");
  EXPECT_EQ(root.properties.at(1).line, 3);
  const DesignProperty& picture = root.children.at(0).properties.at(1);
  EXPECT_EQ(picture.name, "Picture.Data");
  EXPECT_EQ(picture.value.data.size(), 48u);
  // Wide codes inside a list item go through the converter too, so the item holds Record's output.
  EXPECT_EQ(root.children.at(1).properties.at(2).value.items, (std::vector<std::string>{"<29992,25143,27880,20876>"}));
  EXPECT_EQ(root.children.at(3).properties.at(1).value.AsString(), "*");
  EXPECT_EQ(root.children.at(4).line, 42);
  // The seed holds three runs of wide codes in all: the caption, the list item and one more.
  EXPECT_EQ(g_runs.size(), 3u);
}

}  // namespace
