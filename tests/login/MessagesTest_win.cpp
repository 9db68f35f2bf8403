// Failed checks: the message, its owner, caption and text as the user reads them, nothing
// sent, and the dialog left open for another attempt (the foreground watch takes the box
// for the dialog).
#include "DialogFixture.h"
#include "FakeLoginService.h"

namespace wf {
namespace {

using namespace qztest;

struct CheckRow {
  const wchar_t* user;
  const wchar_t* password;
  bool byEnter;
  const wchar_t* text;  // as the user reads it
};

int CountButtons(HWND box) {
  int buttons = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (lstrcmpiA(ClassNameOf(child).c_str(), "Button") == 0 && IsWindowVisible(child)) ++buttons;
  return buttons;
}

using MessageTest = DialogTest;

TEST_F(MessageTest, FailedChecksShowTheirMessageSendNothingAndKeepTheDialog) {
  const CheckRow rows[] = {
      {L"", L"", false, zh::kBadUserName},
      {L"abc", L"123456", true, zh::kBadUserName},
      {L"abcd", L"12345", false, zh::kShortPassword},
      {L"abcd", L"", true, zh::kShortPassword},
  };
  FakeLoginService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  for (const CheckRow& row : rows) {
    SCOPED_TRACE(row.text);
    SendMessageA(user_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(password_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    FocusBox(user_);
    TypeText(row.user);
    FocusBox(password_);
    TypeText(row.password);
    ASSERT_TRUE(WaitUntil([&] { return EditTextA(password_).size() == wcslen(row.password); }));
    if (row.byEnter)
      PressKey(VK_RETURN);
    else
      Click(control::kLoginButton);
    HWND box = WaitForOwnedMessageBox(dialog_);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(dialog_, GetWindow(box, GW_OWNER));
    EXPECT_EQ(std::wstring(zh::kBoxCaption), WindowTextW(box));
    EXPECT_EQ(std::wstring(row.text), MessageBoxText(box));
    EXPECT_EQ(1, CountButtons(box));
    // Several watch ticks with the box in front: the dialog must stay.
    EXPECT_TRUE(StillRunningAfter(1000));
    ASSERT_TRUE(DismissMessageBox(box));
    EXPECT_TRUE(StillRunningAfter(500));
    EXPECT_EQ(0u, service.ConnectionCount());
  }
  // Another attempt, now valid, goes through.
  SendMessageA(user_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcd"));
  SendMessageA(password_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("efghij"));
  FocusBox(password_);
  PressKey(VK_RETURN);
  ASSERT_TRUE(service.WaitForRequests(1));
  EXPECT_TRUE(WaitEnded());
  EXPECT_EQ(ExpectedRequest("userid=abcd&password=efghij"), service.Connections().at(0).bytes);
}

}  // namespace
}  // namespace wf
