// The design text parser on its own, on any platform: the hand-off of wide character codes
// to the caller's converter, and the seed corpus of its fuzzer replayed whole and cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DesignParser.h"
#include "TestFiles.h"

using namespace forms;

namespace {

// Records each run of units it is handed and writes it as <u1,u2,...>.
std::vector<std::u16string> g_runs;
bool Record(const char16_t* units, size_t count, std::string& out) {
  g_runs.emplace_back(units, count);
  out += '<';
  for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(unsigned(units[i]));
  out += '>';
  return true;
}
bool Refuse(const char16_t*, size_t, std::string&) { return false; }
bool Ignore(const char16_t*, size_t, std::string&) { return true; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  EXPECT_THROW(ParseDesign("object F: TF\n  A = #65536\nend\n", Record), EDesignError);
}

// The fuzzer's seeds: each one reads, and every shorter prefix of it is read or refused
// with EDesignError (under the sanitizers a stray read past the text shows here).
TEST(DesignParserCorpus, SeedsReadAndEveryPrefixIsReadOrRefused) {
  const std::vector<std::string> files = qztest::ListFiles(QZ_TEST_DESIGN_CORPUS_DIR);
  ASSERT_FALSE(files.empty()) << QZ_TEST_DESIGN_CORPUS_DIR;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string text = ReadAll(path);
    EXPECT_NO_THROW(ParseDesign(text, Ignore));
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
  EXPECT_EQ(root.properties.at(1).value.text, "<29992,25143,30331,38470>");
  EXPECT_EQ(root.properties.at(1).line, 3);
  const DesignProperty& picture = root.children.at(0).properties.at(1);
  EXPECT_EQ(picture.name, "Picture.Data");
  EXPECT_EQ(picture.value.data.size(), 48u);
  EXPECT_EQ(root.children.at(1).properties.at(2).value.items, (std::vector<std::string>{"<29992,25143,27880,20876>"}));
  EXPECT_EQ(root.children.at(3).properties.at(1).value.AsString(), "*");
  EXPECT_EQ(root.children.at(4).line, 42);
  EXPECT_EQ(g_runs.size(), 3u);
}

}  // namespace
