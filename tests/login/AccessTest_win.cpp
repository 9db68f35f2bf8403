// The dialog read and operated as a screen reader does: AccessibleObjectFromWindow from
// this thread, the tree with names, roles, states and places, the focus event, the default
// actions, the password that never comes out, and objects that outlive the window.
#include <ostream>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "DialogFixture.h"
#include "FakeCompanion.h"
#include "FakeLoginService.h"

namespace wf {
namespace {

using namespace qztest;

// Reads the login dialog's accessibility objects the way a screen reader does and checks them
// against the kTree table, whose rows give each child's id, role, name, default action and
// designed client rectangle. The first test walks the children in id order, comparing what each
// reports and what a hit test at its centre returns, then checks states, hit tests on chosen
// points and navigation order. Later tests type text and search every string the objects give for
// the password, hook focus events on the dialog's thread, point at links for hot tracking, and run
// each kActions row's default action to see it end the dialog as a click would. The last tests
// check that presses are refused while a post or a message box is pending, and that objects kept
// after the window closed fail their calls.
std::string Rect(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// The design's rectangle of a control on screen.
RECT OnScreen(HWND dialog, const RECT& client) {
  // Shifts the design rectangle by the client area's screen origin: with the area at left 100 and
  // a control at client left 63, the result's left is 163.
  RECT area = ClientRectOnScreen(dialog);
  return RECT{area.left + client.left, area.top + client.top, area.left + client.right, area.top + client.bottom};
}

// ---- the tree --------------------------------------------------------------------------

struct TreeRow {
  LONG id;
  LONG role;
  const wchar_t* name;
  const wchar_t* action;  // null: none
  RECT design;            // client rectangle from the window's design; left -1: sized to its text
};

// The default actions' names.
constexpr wchar_t kPress[] = L"\x6309\x4E0B";   // 按下
constexpr wchar_t kFollow[] = L"\x8DF3\x8F6C";  // 跳转

// Rows are in child-id order starting at 1. The tests index both this table and the children array
// with id - 1, so a row out of order would be compared with another control's answers.
const TreeRow kTree[] = {
    {kTitle, ROLE_SYSTEM_STATICTEXT, L"\x7528\x6237\x767B\x5F55", nullptr, {-1, 7, 0, 0}},  // 用户登录
    {kCross, ROLE_SYSTEM_PUSHBUTTON, control::kCloseCross, kPress, {293, 5, 310, 21}},
    {kUserLabel, ROLE_SYSTEM_STATICTEXT, L"\x7528\x6237\x540D:", nullptr, {-1, 56, 0, 0}},  // 用户名:
    {kUserBoxId, ROLE_SYSTEM_TEXT, control::kUserNameBox, nullptr, {63, 53, 251, 74}},
    {kRegister, ROLE_SYSTEM_LINK, control::kRegisterLink, kFollow, {258, 56, 306, 69}},
    {kPasswordLabel, ROLE_SYSTEM_STATICTEXT, L"\x5BC6    \x7801:", nullptr, {-1, 88, 0, 0}},  // 密    码:
    {kPasswordBoxId, ROLE_SYSTEM_TEXT, control::kPasswordBox, nullptr, {63, 85, 251, 106}},
    {kForgot, ROLE_SYSTEM_LINK, control::kPasswordLink, kFollow, {258, 87, 306, 100}},
    {kLogin, ROLE_SYSTEM_PUSHBUTTON, control::kLoginButton, kPress, {79, 138, 165, 166}},
    {kExit, ROLE_SYSTEM_PUSHBUTTON, control::kExitButton, kPress, {167, 138, 253, 167}},
};

using AccessTest = ReaderDialogTest;

TEST_F(AccessTest, DialogListsEveryControlInReadingOrderWithNamesRolesAndPlaces) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  EXPECT_EQ(ROLE_SYSTEM_DIALOG, Role(D()));
  EXPECT_EQ(std::wstring(L"\x7528\x6237\x767B\x9646"), Name(D()));  // the window's title 用户登陆
  // Only the left edge is compared for the dialog itself.
  EXPECT_EQ(ClientRectOnScreen(dialog_).left, Location(D()).left);

  LONG count = 0;
  ASSERT_EQ(S_OK, D()->get_accChildCount(&count));
  ASSERT_EQ(kChildCount, count);
  VarArray children(static_cast<size_t>(count));
  LONG got = 0;
  // AccessibleChildren fills the array from index 0, so child id n lands at index n - 1.
  ASSERT_TRUE(SUCCEEDED(AccessibleChildren(D(), 0, count, children.data(), &got)));
  ASSERT_EQ(count, got);

  for (const TreeRow& row : kTree) {
    SCOPED_TRACE("child " + std::to_string(row.id));
    const bool isBox = row.role == ROLE_SYSTEM_TEXT;
    VARIANT& listed = children[static_cast<size_t>(row.id - 1)];
    // Boxes are objects of their own, the windowless controls elements of the dialog.
    EXPECT_EQ(isBox ? VT_DISPATCH : VT_I4, listed.vt);
    EXPECT_EQ(row.role, Role(D(), row.id));
    EXPECT_EQ(std::wstring(row.name), Name(D(), row.id));
    // Rows whose action is null expect the text "<failed>" in place of an action name.
    EXPECT_EQ(row.action ? std::wstring(row.action) : std::wstring(L"<failed>"), DefaultAction(D(), row.id));
    RECT at = Location(D(), row.id);
    RECT want = OnScreen(dialog_, row.design);
    // Only controls with a fixed design rectangle are compared whole. A link keeps its designed
    // top and left but may be wider or narrower, and a label (left -1) keeps only its top; both
    // must still have a positive width.
    if (row.design.left >= 0 && row.role != ROLE_SYSTEM_LINK) {
      EXPECT_EQ(Rect(want), Rect(at));
    } else {
      // Labels and links size themselves to their text in the font at hand.
      EXPECT_EQ(want.top, at.top);
      if (row.design.left >= 0) {
        EXPECT_EQ(want.left, at.left);
      }
      EXPECT_GT(at.right - at.left, 0);
    }
    // What lies at the middle of a control's place is that control.
    Var hitThere;
    // Uses the rectangle the object reported, not the design. Edit boxes answer with their own
    // object rather than a child id, so only the other controls have their id checked here.
    ASSERT_EQ(S_OK, D()->accHitTest((at.left + at.right) / 2, (at.top + at.bottom) / 2, &hitThere.v));
    if (!isBox) {
      EXPECT_EQ(VT_I4, hitThere.v.vt);
      EXPECT_EQ(row.id, hitThere.v.lVal);
    }
    if (isBox) {
      ComRef<IAccessible> box = ChildObject(D(), row.id);
      ASSERT_TRUE(box);
      EXPECT_EQ(std::wstring(row.name), Name(box.get()));
      EXPECT_EQ(ROLE_SYSTEM_TEXT, Role(box.get()));
      // The box's own object is its client area, inside the sunken border.
      EXPECT_EQ(Rect(ClientRectOnScreen(EditBox(dialog_, row.id == kUserBoxId ? 0 : 1))), Rect(Location(box.get())));
    }
  }

  // States as the controls are: focus in the user box, the password box protected.
  EXPECT_NE(0, State(D(), kUserBoxId) & STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(0, State(D(), kPasswordBoxId) & STATE_SYSTEM_FOCUSED);
  EXPECT_NE(0, State(D(), kPasswordBoxId) & STATE_SYSTEM_PROTECTED);
  EXPECT_EQ(0, State(D(), kLogin) & STATE_SYSTEM_UNAVAILABLE);
  EXPECT_NE(0, State(D(), kRegister) & STATE_SYSTEM_LINKED);

  // Hit tests and navigation agree with the screen and the order.
  RECT area = ClientRectOnScreen(dialog_);
  // Points come from the design rectangles plus the client origin, not from what the objects
  // report, so the hit test is checked against the layout itself.
  const POINT onLogin = Centre(kTree[kLogin - 1].design), onPassword = Centre(kTree[kPasswordBoxId - 1].design);
  Var hit;
  ASSERT_EQ(S_OK, D()->accHitTest(area.left + onLogin.x, area.top + onLogin.y, &hit.v));
  EXPECT_EQ(VT_I4, hit.v.vt);
  EXPECT_EQ(kLogin, hit.v.lVal);
  Var onBox;
  ASSERT_EQ(S_OK, D()->accHitTest(area.left + onPassword.x, area.top + onPassword.y, &onBox.v));
  ASSERT_EQ(VT_DISPATCH, onBox.v.vt);
  ComRef<IAccessible> boxHit;
  onBox.v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(boxHit.put()));
  ASSERT_TRUE(boxHit);
  EXPECT_EQ(std::wstring(control::kPasswordBox), Name(boxHit.get()));
  Var background;
  // kBackground is a point on no control, which must resolve to the dialog itself (CHILDID_SELF).
  ASSERT_EQ(S_OK, D()->accHitTest(area.left + kBackground.x, area.top + kBackground.y, &background.v));
  EXPECT_EQ(VT_I4, background.v.vt);
  EXPECT_EQ(CHILDID_SELF, background.v.lVal);
  Var first, next, past;
  // Navigation follows the table order: the title comes first, the exit button follows the login
  // button, and nothing follows the exit button, which gives S_FALSE.
  ASSERT_EQ(S_OK, D()->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &first.v));
  EXPECT_EQ(kTitle, first.v.lVal);
  ASSERT_EQ(S_OK, D()->accNavigate(NAVDIR_NEXT, Child(kLogin), &next.v));
  EXPECT_EQ(kExit, next.v.lVal);
  EXPECT_EQ(S_FALSE, D()->accNavigate(NAVDIR_NEXT, Child(kExit), &past.v));
}

TEST_F(AccessTest, PasswordTextNeverComesOutButTheUserNameDoes) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  ASSERT_TRUE(TypeInto(user_, L"alice", "alice"));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"s3cretXy", "s3cretXy"));

  ComRef<IAccessible> userBox = FromWindow(user_, OBJID_CLIENT);
  ComRef<IAccessible> passwordBox = FromWindow(password_, OBJID_CLIENT);
  // The password box is asked as both its client object and its window object, since a reader may
  // take either.
  ComRef<IAccessible> passwordWindow = FromWindow(password_, OBJID_WINDOW);
  ASSERT_TRUE(userBox && passwordBox && passwordWindow);
  EXPECT_EQ(std::wstring(L"alice"), Value(userBox.get()));
  EXPECT_EQ(std::wstring(L"<failed>"), Value(passwordBox.get()));
  EXPECT_NE(0, State(passwordBox.get()) & STATE_SYSTEM_PROTECTED);
  EXPECT_EQ(std::wstring(control::kPasswordBox), Name(passwordBox.get()));

  // Every text any of these objects gives, for itself and for each child.
  std::vector<std::wstring> texts;
  auto collect = [&](IAccessible* a, LONG id) {
    texts.insert(texts.end(), {Name(a, id), Value(a, id), Description(a, id), Help(a, id), DefaultAction(a, id)});
  };
  // Id 0 is CHILDID_SELF, so the loop covers the dialog itself and then every child from 1 to
  // kChildCount.
  for (LONG id = 0; id <= kChildCount; ++id) collect(D(), id);
  collect(passwordBox.get(), CHILDID_SELF);
  collect(passwordWindow.get(), CHILDID_SELF);
  ComRef<IAccessible> listed = ChildObject(D(), kPasswordBoxId);
  ASSERT_TRUE(listed);
  collect(listed.get(), CHILDID_SELF);
  // Searching for a part of the password also catches text that gives it out only partly or with
  // other text around it.
  for (const std::wstring& t : texts) EXPECT_EQ(std::wstring::npos, t.find(L"s3cret")) << "the password came out";
}

// ---- focus -----------------------------------------------------------------------------

struct FocusEvents {
  // A function-local static, because the hook callback receives no context pointer; it outlives
  // each test, so tests clear it before use.
  static std::vector<std::pair<HWND, LONG>>& Seen() {
    static std::vector<std::pair<HWND, LONG>> seen;
    return seen;
  }
  // Out-of-context events are delivered to the thread that set the hook, so only the test thread
  // touches Seen; each event is kept as its window and object id.
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG, DWORD, DWORD) {
    Seen().push_back({hwnd, object});
  }
};

TEST_F(AccessTest, MovingTheFocusRaisesTheFocusEventOfTheNamedBox) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  FocusEvents::Seen().clear();
  // Limited to this process and the dialog's thread, so focus changes elsewhere do not fill the
  // list.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &FocusEvents::Hook,
                                       GetCurrentProcessId(), session_->ThreadId(), WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(nullptr, hook);
  // Tab from the user box, which has focus on opening, moves focus to the password box.
  PressKey(VK_TAB);
  bool seen = WaitUntil([&] {
    for (const auto& e : FocusEvents::Seen())
      if (e.first == password_ && e.second == OBJID_CLIENT) return true;
    return false;
  });
  // Unhooks before asserting, so a failed wait does not leave the hook installed into later tests.
  UnhookWinEvent(hook);
  ASSERT_TRUE(seen) << "no focus event for the password box";

  // What a screen reader then asks for the event's object.
  ComRef<IAccessible> focused;
  Var child;
  ASSERT_EQ(S_OK, AccessibleObjectFromEvent(password_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                            focused.put(), &child.v));
  EXPECT_EQ(std::wstring(control::kPasswordBox), Name(focused.get()));
  EXPECT_NE(0, State(focused.get()) & STATE_SYSTEM_FOCUSED);
  // Waits because the dialog's child state may update after the event has been seen.
  EXPECT_TRUE(WaitUntil([&] { return (State(D(), kPasswordBoxId) & STATE_SYSTEM_FOCUSED) != 0; }));
  EXPECT_EQ(0, State(D(), kUserBoxId) & STATE_SYSTEM_FOCUSED);
  Var focus;
  ASSERT_EQ(S_OK, D()->get_accFocus(&focus.v));
  ASSERT_EQ(VT_DISPATCH, focus.v.vt);
}

TEST_F(AccessTest, TheLinkUnderThePointerIsHot) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  EXPECT_EQ(0, State(D(), kRegister) & STATE_SYSTEM_HOTTRACKED);
  ASSERT_NO_FATAL_FAILURE(PointAt(control::kRegisterLink));
  EXPECT_TRUE(WaitUntil([&] { return (State(D(), kRegister) & STATE_SYSTEM_HOTTRACKED) != 0; }));
  EXPECT_EQ(0, State(D(), kForgot) & STATE_SYSTEM_HOTTRACKED);
  ASSERT_NO_FATAL_FAILURE(PointAt(control::kPasswordLink));
  EXPECT_TRUE(WaitUntil([&] { return (State(D(), kForgot) & STATE_SYSTEM_HOTTRACKED) != 0; }));
  EXPECT_EQ(0, State(D(), kRegister) & STATE_SYSTEM_HOTTRACKED);
}

// ---- default actions --------------------------------------------------------------------

struct ActionRow {
  const char* what;
  LONG child;
  const char* companionCall;  // the entry the companion must see, or null
  bool posts;                 // the login request goes out
};

const ActionRow kActions[] = {
    {"exit button", kExit, nullptr, false},
    {"close cross", kCross, nullptr, false},
    {"registration link", kRegister, "User_Register dialog=1", false},
    {"password link", kForgot, "User_RetrievePassword dialog=1", false},
    {"login button", kLogin, nullptr, true},
};

// Makes GoogleTest print a row as its description instead of its raw bytes.
void PrintTo(const ActionRow& row, std::ostream* os) { *os << row.what; }

class ActionTest : public AccessTest, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(ActionTest, DefaultActionDoesWhatAClickDoes) {
  const ActionRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenWithTypedLogin(false));

  ASSERT_EQ(S_OK, D()->accDoDefaultAction(Child(row.child)));
  ASSERT_TRUE(WaitEnded());
  ExpectClickEnding(row.posts, row.companionCall);
}

// Test names may hold only letters, digits and underscores, so rows are named by their index, not
// by their description.
INSTANTIATE_TEST_SUITE_P(Rows, ActionTest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<ActionRow>& info) {
                           return "Row" + std::to_string(info.index);
                         });

TEST_F(AccessTest, LoginButtonReadsDisabledDuringASlowPostAndCannotBePressedAgain) {
  FakeLoginService service(ServiceScript::kSlow, 3000);
  ASSERT_TRUE(service.Listening()) << service.Error();
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  FocusBox(password_);
  ASSERT_TRUE(TypeInto(password_, L"efghij", "efghij"));
  EXPECT_EQ(0, State(D(), kLogin) & STATE_SYSTEM_UNAVAILABLE);

  PressKey(VK_RETURN);
  // Waiting for the request makes sure the dialog is in the middle of its post before its state is
  // read.
  ASSERT_TRUE(service.WaitForRequests(1));
  // The dialog's thread waits for the answer now; the objects still answer.
  EXPECT_NE(0, State(D(), kLogin) & STATE_SYSTEM_UNAVAILABLE);
  EXPECT_FALSE(session_->Ended());
  // A second press through the object must fail, and the single connection counted below shows no
  // second request went out.
  EXPECT_TRUE(FAILED(D()->accDoDefaultAction(Child(kLogin))));
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(1u, service.ConnectionCount()) << "a disabled button was pressed";
}

TEST_F(AccessTest, NothingIsPressedWhileAMessageBoxOfTheDialogIsUp) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  Click(control::kLoginButton);  // empty boxes: the user-name message
  HWND box = WaitForOwnedMessageBox(dialog_);
  ASSERT_NE(nullptr, box);
  // While the dialog owns a message box the dialog object itself reads unavailable; waited for,
  // since the state may trail the box's appearance.
  EXPECT_TRUE(WaitUntil([&] { return (State(D()) & STATE_SYSTEM_UNAVAILABLE) != 0; }));
  EXPECT_TRUE(FAILED(D()->accDoDefaultAction(Child(kExit))));
  ASSERT_TRUE(DismissMessageBox(box));
  // The dialog must keep running after the box is dismissed, showing the refused exit press left
  // nothing pending.
  EXPECT_TRUE(StillRunningAfter(500)) << "the exit button was pressed under the message box";
}

TEST_F(AccessTest, ObjectsKeptAfterTheDialogEndedAnswerWithErrors) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRead());
  ComRef<IAccessible> box = ChildObject(D(), kUserBoxId);
  ASSERT_TRUE(box);
  ASSERT_EQ(S_OK, D()->accDoDefaultAction(Child(kExit)));
  ASSERT_TRUE(WaitEnded());
  ASSERT_FALSE(IsWindow(dialog_));
  // Starts at -1 so that a failing call that still wrote a count would not pass unnoticed.
  LONG count = -1;
  EXPECT_TRUE(FAILED(D()->get_accChildCount(&count)));
  Bstr name;
  EXPECT_TRUE(FAILED(D()->get_accName(Child(kLogin), name.out())));
  EXPECT_TRUE(FAILED(D()->accDoDefaultAction(Child(kLogin))));
  EXPECT_TRUE(FAILED(box->get_accName(Child(CHILDID_SELF), name.out())));
  // After the failed call the name must stay null, so nothing was allocated for the caller to
  // free.
  EXPECT_EQ(nullptr, name.get());
}

}  // namespace
}  // namespace wf
