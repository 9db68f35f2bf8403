// What each box lets through when typed, and what a paste brings in unfiltered.
#include "DialogFixture.h"
#include "FakeLoginService.h"

namespace wf {
namespace {

using namespace qztest;

struct TypedRow {
  const wchar_t* typed;
  const char* kept;  // GBK bytes
};

// Types each row followed by a sentinel the box keeps, so a swallowed character is seen as
// absent once the sentinel has arrived, without waiting for time to pass.
void CheckRows(HWND box, const TypedRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    TypeText(std::wstring(rows[i].typed) + L"Z");
    const std::string want = std::string(rows[i].kept) + "Z";
    EXPECT_TRUE(WaitUntil([&] { return EditTextA(box) == want; }, 5000))
        << "typed row " << i << ": box holds '" << EditTextA(box) << "', want '" << want << "'";
  }
}

using InputTest = DialogTest;

TEST_F(InputTest, UserNameBoxLetsOnlyItsSetThrough) {
  Open();
  const TypedRow rows[] = {
      {L"-", ""},       {L" ", ""},           {L"#", ""},      {L"\x4E2D", ""} /* 中 */,
      {L"*|/", ""},     {L"Ab9._@", "Ab9._@"}, {L"a-b c#d", "abcd"},
  };
  CheckRows(user_, rows, sizeof rows / sizeof rows[0]);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

TEST_F(InputTest, PasswordBoxSwallowsTheBlankAndMarksOnly) {
  Open();
  FocusBox(password_);
  const TypedRow rows[] = {
      {L" ", ""},  {L"*", ""},  {L"|", ""},  {L"\"/:<>?\\", ""},
      {L"#", "#"}, {L"-", "-"}, {L"\x4E2D", "\xD6\xD0"}, {L"a*b c&+=", "abc&+="},
  };
  CheckRows(password_, rows, sizeof rows / sizeof rows[0]);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

TEST_F(InputTest, CtrlVIsSwallowedInTheUserNameBoxButPastesIntoThePassword) {
  Open();
  ASSERT_TRUE(SetClipboardTextA("p w*|d#"));
  // Ctrl+V's character 0x16 is not in the user-name set, so the box never sees it.
  PressKey('V', /*ctrl=*/true);
  TypeText(L"Z");
  EXPECT_TRUE(WaitUntil([&] { return EditTextA(user_) == "Z"; })) << EditTextA(user_);
  FocusBox(password_);
  PressKey('V', /*ctrl=*/true);
  EXPECT_TRUE(WaitUntil([&] { return EditTextA(password_) == "p w*|d#"; })) << EditTextA(password_);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitEnded());
}

TEST_F(InputTest, PastedUserNameIsSubmittedUnfiltered) {
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(SetClipboardTextA("a-b #c\xD6\xD0"));
  // The context menu's Paste command.
  SendMessageA(user_, WM_PASTE, 0, 0);
  ASSERT_EQ("a-b #c\xD6\xD0", EditTextA(user_));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"secret", "secret"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  EXPECT_TRUE(WaitEnded());
  auto got = service.Connections();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(ExpectedRequest("userid=a-b%20%23c%D6%D0&password=secret"), got[0].bytes);
}

}  // namespace
}  // namespace wf
