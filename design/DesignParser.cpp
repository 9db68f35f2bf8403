// The design text parser and typed access to its values. Portable: the one step that
// needs the platform, turning character codes above 255 into 8-bit text, is the caller's.
#include "design/DesignParser.h"

#include <cctype>
#include <cstdint>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace forms {

// ---- DesignValue ------------------------------------------------------------------------

namespace {
const char* KindName(DesignValue::Kind kind) {
  switch (kind) {
    case DesignValue::Kind::Integer: return "an integer";
    case DesignValue::Kind::String: return "a string";
    case DesignValue::Kind::Identifier: return "an identifier";
    case DesignValue::Kind::Set: return "a set";
    case DesignValue::Kind::Binary: return "binary data";
    case DesignValue::Kind::StringList: return "a string list";
  }
  return "a value";
}

[[noreturn]] void WrongKind(const DesignValue& v, const char* wanted) {
  throw EDesignError(std::string("expected ") + wanted + ", found " + KindName(v.kind));
}
}  // namespace

int DesignValue::AsInt() const {
  if (kind != Kind::Integer) WrongKind(*this, "an integer");
  if (integer < INT32_MIN || integer > INT32_MAX) throw EDesignError("integer out of range");
  return static_cast<int>(integer);
}

bool DesignValue::AsBool() const {
  if (kind != Kind::Identifier) WrongKind(*this, "True or False");
  if (text == "True") return true;
  if (text == "False") return false;
  throw EDesignError("expected True or False, found " + text);
}

const std::string& DesignValue::AsString() const {
  if (kind != Kind::String) WrongKind(*this, "a string");
  return text;
}

const std::string& DesignValue::AsIdent() const {
  if (kind != Kind::Identifier) WrongKind(*this, "an identifier");
  return text;
}

// ---- Parser -----------------------------------------------------------------------------

namespace {

// Deep enough for any real design; stops hostile input from exhausting the stack.
constexpr int kMaxNesting = 32;

// Classes of the characters inside binary data: 0-15 the value of a hex digit, then the
// blanks SkipSpace passes over, the line break, the closing brace and everything else.
constexpr uint8_t kHexBlank = 16, kHexNewLine = 17, kHexClose = 18, kHexBad = 19;
struct HexClassTable {
  uint8_t of[256];
};
constexpr HexClassTable MakeHexClassTable() {
  HexClassTable t{};
  for (int i = 0; i < 256; ++i) t.of[i] = kHexBad;
  for (int i = 0; i < 10; ++i) t.of['0' + i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 6; ++i) t.of['a' + i] = t.of['A' + i] = static_cast<uint8_t>(10 + i);
  for (unsigned char blank : {' ', '\t', '\r'}) t.of[blank] = kHexBlank;
  t.of[static_cast<unsigned char>('\n')] = kHexNewLine;
  t.of[static_cast<unsigned char>('}')] = kHexClose;
  return t;
}
constexpr HexClassTable kHexClass = MakeHexClassTable();

// Whole pairs of hex digits from `p` on, as bytes from `next` on, up to the first character
// that is no digit or stands alone. A function of its own, so the running pointers stay in
// registers whatever the parser around it holds.
struct HexRun {
  const unsigned char* p;
  uint8_t* next;
};
[[gnu::noinline]] HexRun HexPairs(const unsigned char* p, const unsigned char* end, uint8_t* next) {
#if defined(__SSE2__)
  // Sixteen digits a step while all sixteen are digits: each turned to its value, then each
  // pair's high and low halves joined into a byte.
  const __m128i zeroBelow = _mm_set1_epi8('0' - 1), nineAbove = _mm_set1_epi8('9' + 1);
  const __m128i aBelow = _mm_set1_epi8('a' - 1), fAbove = _mm_set1_epi8('f' + 1);
  const __m128i lowerCase = _mm_set1_epi8(0x20), lowByte = _mm_set1_epi16(0x00FF);
  while (end - p >= 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lower = _mm_or_si128(c, lowerCase);
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, zeroBelow), _mm_cmplt_epi8(c, nineAbove));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, aBelow), _mm_cmplt_epi8(lower, fAbove));
    if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) break;
    const __m128i value = _mm_or_si128(_mm_and_si128(digit, _mm_sub_epi8(c, _mm_set1_epi8('0'))),
                                       _mm_andnot_si128(digit, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10))));
    const __m128i bytes = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, lowByte), 4), _mm_srli_epi16(value, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(next), _mm_packus_epi16(bytes, bytes));
    next += 8;
    p += 16;
  }
#endif
  while (end - p >= 2) {
    const uint8_t high = kHexClass.of[p[0]], low = kHexClass.of[p[1]];
    if ((high | low) >= 16) break;
    *next++ = static_cast<uint8_t>(high << 4 | low);
    p += 2;
  }
  return {p, next};
}

class Parser {
 public:
  Parser(const std::string& text, WideTextConverter convert) : s_(text), convert_(convert) {}

  DesignNode Root() {
    SkipSpace();
    DesignNode root = Object(0);
    SkipSpace();
    if (pos_ != s_.size()) Fail("text after the end of the root object");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EDesignError("design line " + std::to_string(line_) + ": " + what);
  }

  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }

  void SkipSpace() {
    while (!AtEnd()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        break;
      }
      ++pos_;
    }
  }

  // ASCII letters, digits and '_', whatever the C runtime's locale: names are checked here a
  // character at a time, thousands per design, without a call into the runtime for each.
  static bool IdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool IdentChar(char c) { return IdentStart(c) || (c >= '0' && c <= '9'); }

  // An identifier; `dotted` also takes Font.Height.
  std::string Ident(bool dotted) {
    if (!IdentStart(Peek())) Fail("expected a name");
    size_t start = pos_;
    while (!AtEnd() && (IdentChar(s_[pos_]) || (dotted && s_[pos_] == '.' && pos_ + 1 < s_.size() &&
                                                 IdentStart(s_[pos_ + 1]))))
      ++pos_;
    return s_.substr(start, pos_ - start);
  }

  void Expect(char c) {
    SkipSpace();
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  DesignNode Object(int depth) {
    if (depth > kMaxNesting) Fail("objects nested too deeply");
    DesignNode node;
    node.line = line_;
    std::string keyword = Ident(false);
    if (keyword != "object" && keyword != "inherited" && keyword != "inline")
      Fail("expected 'object', found '" + keyword + "'");
    SkipSpace();
    node.name = Ident(false);
    Expect(':');
    SkipSpace();
    node.className = Ident(false);
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("missing 'end' of object " + node.name);
      int line = line_;
      std::string word = Ident(true);
      if (word == "end") break;
      if (word == "object" || word == "inherited" || word == "inline") {
        pos_ -= word.size();
        node.children.push_back(Object(depth + 1));
        continue;
      }
      if (!node.children.empty()) Fail("property " + word + " after a child object");
      Expect('=');
      // A value starts on the line of its name.
      while (Peek() == ' ' || Peek() == '\t') ++pos_;
      if (Peek() == '\r' || Peek() == '\n') Fail("missing value of " + word);
      DesignProperty prop;
      prop.name = std::move(word);
      prop.line = line;
      prop.value = Value();
      node.properties.push_back(std::move(prop));
    }
    return node;
  }

  DesignValue Value() {
    DesignValue v;
    char c = Peek();
    if (c == '[') {
      ++pos_;
      v.kind = DesignValue::Kind::Set;
      SkipSpace();
      if (Peek() == ']') {
        ++pos_;
        return v;
      }
      for (;;) {
        SkipSpace();
        v.items.push_back(Ident(false));
        SkipSpace();
        if (Peek() == ']') {
          ++pos_;
          break;
        }
        Expect(',');
      }
    } else if (c == '(') {
      ++pos_;
      v.kind = DesignValue::Kind::StringList;
      for (;;) {
        SkipSpace();
        if (Peek() == ')') {
          ++pos_;
          break;
        }
        if (Peek() != '\'' && Peek() != '#') Fail("expected a string in the list");
        v.items.push_back(String());
      }
    } else if (c == '{') {
      ++pos_;
      v.kind = DesignValue::Kind::Binary;
      BinaryData(v.data);
    } else if (c == '\'' || c == '#') {
      v.kind = DesignValue::Kind::String;
      v.text = String();
    } else if (c == '-' || c == '+' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      v.kind = DesignValue::Kind::Integer;
      v.integer = Integer();
    } else if (IdentStart(c)) {
      v.kind = DesignValue::Kind::Identifier;
      v.text = Ident(true);
    } else if (AtEnd()) {
      Fail("missing value");
    } else {
      Fail(std::string("unexpected character '") + c + "'");
    }
    return v;
  }

  // Hex digits in pairs up to the closing brace, blanks and line breaks anywhere between
  // them. A picture is hundreds of thousands of digits, so each character is classified
  // by one table look-up, whole pairs go straight into the output (HexPairs; sized for the
  // most the text up to the brace can hold), and the position and line count stay in locals
  // until the data ends.
  void BinaryData(std::vector<uint8_t>& out) {
    const size_t close = s_.find('}', pos_);
    out.resize(((close == std::string::npos ? s_.size() : close) - pos_) / 2);
    uint8_t* next = out.data();
    const auto* const text = reinterpret_cast<const unsigned char*>(s_.data());
    const unsigned char* p = text + pos_;
    const unsigned char* const end = text + s_.size();
    int lines = 0;
    int high = -1;
    const char* fault = nullptr;
    for (;;) {
      if (high < 0) {
        const HexRun run = HexPairs(p, end, next);
        p = run.p;
        next = run.next;
      }
      if (p == end) {
        fault = "missing '}'";
        break;
      }
      const uint8_t kind = kHexClass.of[*p++];
      if (kind < 16) {
        if (high >= 0) {
          *next++ = static_cast<uint8_t>(high * 16 + kind);
          high = -1;
        } else {
          high = kind;
        }
      } else if (kind == kHexNewLine) {
        ++lines;
      } else if (kind == kHexClose) {
        break;
      } else if (kind != kHexBlank) {
        fault = "bad hex digit in binary data";
        break;
      }
    }
    pos_ = static_cast<size_t>(p - text);
    line_ += lines;
    if (fault) Fail(fault);
    if (high >= 0) Fail("odd number of hex digits in binary data");
    out.resize(static_cast<size_t>(next - out.data()));
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  int64_t Integer() {
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      ++pos_;
    }
    int base = 10;
    if (Peek() == '$') {
      base = 16;
      ++pos_;
    }
    uint64_t value = 0;
    int digits = 0;
    while (!AtEnd()) {
      int d = base == 16 ? HexDigit(s_[pos_]) : (std::isdigit(static_cast<unsigned char>(s_[pos_])) ? s_[pos_] - '0' : -1);
      if (d < 0) break;
      value = value * base + d;
      if (value > (1ull << 40)) Fail("integer out of range");
      ++digits;
      ++pos_;
    }
    if (digits == 0) Fail("expected digits");
    if (Peek() == '.' || IdentChar(Peek())) Fail("malformed number");
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  }

  // Quoted parts ('' is one quote) and #NNN codes, adjacent or joined with '+'. Codes up to
  // 255 are bytes; larger ones are UTF-16 units, each run handed to the converter.
  std::string String() {
    std::string out;
    std::vector<char16_t> wide;  // not std::u16string: that would link a second string implementation
    auto flushWide = [&] {
      if (wide.empty()) return;
      if (!convert_(wide.data(), wide.size(), out)) Fail("character code not representable");
      wide.clear();
    };
    for (;;) {
      char c = Peek();
      if (c == '\'') {
        flushWide();
        ++pos_;
        for (;;) {
          if (AtEnd() || s_[pos_] == '\n') Fail("unterminated string");
          char ch = s_[pos_++];
          if (ch == '\'') {
            if (Peek() == '\'') {
              out += '\'';
              ++pos_;
              continue;
            }
            break;
          }
          out += ch;
        }
      } else if (c == '#') {
        ++pos_;
        int64_t code;
        if (Peek() == '$' || std::isdigit(static_cast<unsigned char>(Peek()))) {
          code = Integer();
        } else {
          Fail("expected a character code after '#'");
        }
        if (code > 0xFFFF) Fail("character code out of range");
        if (code <= 255) {
          flushWide();
          out += static_cast<char>(code);
        } else {
          wide.push_back(static_cast<char16_t>(code));
        }
      } else {
        break;
      }
      // Joined with '+' across blanks and lines?
      size_t save = pos_;
      int saveLine = line_;
      SkipSpace();
      if (Peek() == '+') {
        ++pos_;
        SkipSpace();
        if (Peek() != '\'' && Peek() != '#') Fail("expected a string after '+'");
      } else {
        pos_ = save;
        line_ = saveLine;
      }
    }
    flushWide();
    return out;
  }

  const std::string& s_;
  const WideTextConverter convert_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

DesignNode ParseDesign(const std::string& text, WideTextConverter convert) { return Parser(text, convert).Root(); }

}  // namespace forms
