// The dialog on a system of any language: its own texts (GBK by definition) read as the
// Chinese they are, while what the user types stays in the system code page. The program
// runs in the build's prefix (code page 936) and in the locale prefixes (1252, 932; see
// CMakeLists.txt), where the 8-bit texts would be other characters.
#include "DialogFixture.h"
#include "FakeLoginService.h"

namespace wf {
namespace {

using namespace qztest;

using LocaleTest = DialogTest;

TEST(LocaleSystem, TheSystemHasTheCodePageOfItsPrefix) { EXPECT_EQ(GetACP(), ExpectedCodePage()); }

// The window caption and both messages of the login check, read with the wide calls.
TEST_F(LocaleTest, CaptionAndMessagesReadAsChinese) {
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  EXPECT_EQ(std::wstring(zh::kLoginCaption), WindowTextW(dialog_)) << "code page " << GetACP();
  // The 8-bit caption is what it always was where the system code page is GBK's.
  if (GetACP() == 936) {
    EXPECT_EQ(std::string(gbk::kLoginCaption), WindowTextA(dialog_));
  }

  struct Check {
    const wchar_t* user;
    const wchar_t* text;
  };
  for (const Check& check : {Check{L"", zh::kBadUserName}, Check{L"abcd", zh::kShortPassword}}) {
    SCOPED_TRACE(check.text);
    SendMessageW(user_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(check.user));
    FocusBox(password_);
    PressKey(VK_RETURN);
    HWND box = WaitForOwnedMessageBox(dialog_);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(std::wstring(zh::kBoxCaption), WindowTextW(box));
    EXPECT_EQ(std::wstring(check.text), MessageBoxText(box));
    ASSERT_TRUE(DismissMessageBox(box));
  }
  EXPECT_EQ(0u, service.ConnectionCount());
}

// A typed ASCII login goes out as the same bytes on every system.
TEST_F(LocaleTest, TypedAsciiLoginPostsTheSameBytes) {
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, L"Bob_9.x@Y", "Bob_9.x@Y")) << EditTextA(user_);
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"p&s+=#%", "p&s+=#%")) << EditTextA(password_);
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  ASSERT_TRUE(WaitEnded());
  auto got = service.Connections();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(ExpectedRequest("userid=Bob_9.x@Y&password=p%26s%2B=%23%25"), got[0].bytes);
}

}  // namespace
}  // namespace wf
