// What screen readers hear of the design's GBK texts: converted through code page 936, and
// the names the edit boxes take from their labels.
#include <gtest/gtest.h>

#include <string>

#include "Accessible_win.h"

namespace {

struct LabelRow {
  const char* gbk;         // the label's text as the design holds it
  const wchar_t* name;     // the box's name
};

const LabelRow kLabels[] = {
    {"\xC3\xDC    \xC2\xEB:", L"\x5BC6\x7801"},              // 密    码:  -> 密码 (padding between characters)
    {"\xD3\xC3\xBB\xA7\xC3\xFB:", L"\x7528\x6237\x540D"},    // 用户名:   -> 用户名
    {"\xD3\xC3\xBB\xA7\xC3\xFB\xA3\xBA", L"\x7528\x6237\x540D"},  // 用户名： (full-width colon)
    {"User name:", L"User name"},                            // blanks between words stay
    {"  Name : ", L"Name"},
    {"\xD6\xD0 A", L"\x4E2D A"},                             // 中 A: a blank beside Latin text stays
    {"", L""},
};

TEST(AccessibleTextTest, BoxesAreNamedAfterTheirLabelsWithoutPaddingAndColon) {
  for (const LabelRow& row : kLabels) {
    SCOPED_TRACE(row.gbk);
    forms::WideText label = forms::WideFromGbk(row.gbk);
    forms::WideText name = forms::NameFromLabel(label);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(L'\0', name.back());
    EXPECT_EQ(std::wstring(row.name), std::wstring(name.data()));
  }
}

TEST(AccessibleTextTest, DesignTextsAreReadAsGbk) {
  // 用户登陆 and a GBK-only character (丮, 0x81 0x4D lies outside GB2312) come out whole.
  forms::WideText caption = forms::WideFromGbk("\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD\x81\x4D");
  EXPECT_EQ(std::wstring(L"\x7528\x6237\x767B\x9646\x4E2E"), std::wstring(caption.data()));
}

}  // namespace
