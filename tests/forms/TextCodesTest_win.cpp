// What screen readers hear of the design's GBK texts: converted through code page 936 (the
// names the edit boxes take from their labels are tested natively, AccessibleTextTest).
#include <gtest/gtest.h>

#include <string>

#include "window/TextCodes_win.h"

namespace {

TEST(TextCodesTest, DesignTextsAreReadAsGbk) {
  // 用户登陆 and a GBK-only character (丮, 0x81 0x4D lies outside GB2312) come out whole.
  forms::WideText caption = forms::WideFromGbk("\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD\x81\x4D");
  EXPECT_EQ(std::wstring(L"\x7528\x6237\x767B\x9646\x4E2E"), std::wstring(caption.data()));
}

TEST(TextCodesTest, CharactersGoBackToTheGbkTheyCameFrom) {
  // Whatever the system's code page: the design's way back is GBK too.
  const std::string gbk = "\xD3\xC3\xBB\xA7\x81\x4D";
  const forms::WideText wide = forms::WideFromGbk(gbk);
  EXPECT_EQ(gbk, forms::GbkFromWide(wide.data(), forms::WideLength(wide)));
  EXPECT_EQ("", forms::GbkFromWide(wide.data(), 0));
}

}  // namespace
