// The names the edit boxes take from their labels for screen readers: padding between
// Chinese characters and a closing colon dropped, everything else kept.
#include <gtest/gtest.h>

#include <string>

#include "access/AccessibleText.h"

namespace {

struct LabelRow {
  const wchar_t* label;  // the label's text, as drawn
  const wchar_t* name;   // the box's name
};

const LabelRow kLabels[] = {
    {L"\x5BC6    \x7801:", L"\x5BC6\x7801"},              // 密    码:  -> 密码 (padding between characters)
    {L"\x7528\x6237\x540D:", L"\x7528\x6237\x540D"},    // 用户名:   -> 用户名
    {L"\x7528\x6237\x540D\xFF1A", L"\x7528\x6237\x540D"},  // 用户名： (full-width colon)
    {L"User name:", L"User name"},                          // blanks between words stay
    {L"  Name : ", L"Name"},
    {L"\x4E2D A", L"\x4E2D A"},                             // 中 A: a blank beside Latin text stays
    {L"", L""},
};

TEST(AccessibleTextTest, BoxesAreNamedAfterTheirLabelsWithoutPaddingAndColon) {
  for (const LabelRow& row : kLabels) {
    const std::wstring text(row.label);
    forms::WideText label(text.begin(), text.end());
    label.push_back(L'\0');
    const forms::WideText name = forms::NameFromLabel(label);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(L'\0', name.back());
    EXPECT_EQ(std::wstring(row.name), std::wstring(name.data())) << "label " << testing::PrintToString(text);
  }
}

}  // namespace
