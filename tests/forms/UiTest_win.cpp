// The shown form: show order and placement, painting, mouse routing through real input,
// the edit boxes, the timer and the window classes' lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "FailingAllocations.h"
#include "FormsTestSupport_win.h"
#include "HighContrast_win.h"
#include "form/FormFocus_win.h"
#include "window/WindowProcedure_win.h"

#include <imm.h>

using namespace forms;
using formstest::Gbk;
using formstest::Log;
using formstest::TProbe;
using formstest::TTestForm;
using qztest::MouseButton;
using qztest::MoveMouseTo;
using qztest::WaitUntil;

namespace {

bool ClassRegistered(const char* name) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  return GetClassInfoExA(GetModuleHandleA(nullptr), name, &wc) != FALSE;
}

// Records the styles a window of the form's class was created with.
struct CreationSpy {
  static DWORD style, exStyle;
  static bool seen;
  static HHOOK hook;
  static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      auto* cw = reinterpret_cast<CBT_CREATEWNDA*>(lp);
      char name[64] = {};
      if (!IS_INTRESOURCE(cw->lpcs->lpszClass)) lstrcpynA(name, cw->lpcs->lpszClass, sizeof name);
      if (std::string(name) == "QZFormsWindow") {
        style = static_cast<DWORD>(cw->lpcs->style);
        exStyle = cw->lpcs->dwExStyle;
        seen = true;
      }
    }
    return CallNextHookEx(hook, code, wp, lp);
  }
  CreationSpy() {
    seen = false;
    hook = SetWindowsHookExA(WH_CBT, Proc, nullptr, GetCurrentThreadId());
  }
  ~CreationSpy() { UnhookWindowsHookEx(hook); }
};
DWORD CreationSpy::style = 0, CreationSpy::exStyle = 0;
bool CreationSpy::seen = false;
HHOOK CreationSpy::hook = nullptr;

class ShownForm : public ::testing::Test {
 protected:
  void SetUp() override {
    TProbe::log = &log;
    MoveMouseTo(POINT{3, 3});  // start with the pointer away from the form
    form = std::make_unique<TTestForm>(formstest::StandardDesign("  OnShow = formShow\n"), [this](TTestForm& f) {
      f.RegisterHandler("formShow", TNotifyEvent([this](TObject*) { OnShowSeen(); }));
    });
    a = form->FindChild<TProbe>("probeA");
    b = form->FindChild<TProbe>("probeB");
    first = form->FindChild<TRzEdit>("edFirst");
    second = form->FindChild<TRzEdit>("edSecond");
  }
  void TearDown() override {
    form.reset();
    TProbe::log = nullptr;
  }

  virtual void OnShowSeen() {}

  void ShowInFront() {
    form->Show();
    SetForegroundWindow(form->Handle());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form->Handle() && IsWindowVisible(form->Handle()); }));
    // Painted: the background shows at a spot no control covers.
    ASSERT_TRUE(WaitUntil([&] { return PixelAt(300, 170) == Background(300, 170); }));
    log.clear();
  }

  static COLORREF Background(int x, int y) { return RGB(x % 200, y, 90); }
  COLORREF PixelAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(form->Handle(), &p);
    return qztest::ScreenPixel(p.x, p.y);
  }

  // Waits until at least as many notifications as expected arrived, lets the queue run
  // dry, then compares the whole list. While a control holds the capture every pointer
  // report reaches it, stray ones that Wine makes up included: `ignoreStrayMoves` drops
  // moves to places the test did not go to.
  void ExpectLog(const Log& expected, bool ignoreStrayMoves = false) {
    auto relevant = [&] {
      Log kept;
      for (const std::string& line : log)
        if (!ignoreStrayMoves || line.compare(0, 5, "move ") != 0 ||
            std::find(expected.begin(), expected.end(), line) != expected.end())
          kept.push_back(line);
      return kept;
    };
    WaitUntil([&] { return relevant().size() >= expected.size(); }, 5000);
    WaitUntil([] {
      MSG m;
      return !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    }, 2000);
    EXPECT_EQ(relevant(), expected);
    log.clear();
  }

  void Press(DWORD down, DWORD up) {
    MouseButton(down);
    MouseButton(up);
  }

  qztest::Watchdog dog{30000, "forms ui test"};
  Log log;
  std::unique_ptr<TTestForm> form;
  TProbe* a = nullptr;
  TProbe* b = nullptr;
  TRzEdit* first = nullptr;
  TRzEdit* second = nullptr;
};

// ---- show order and placement --------------------------------------------------------------

class ShowOrder : public ShownForm {
 protected:
  void OnShowSeen() override {
    HWND h = form->Handle();
    DWORD ex = static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    atShow.layered = (ex & WS_EX_LAYERED) && GetLayeredWindowAttributes(h, &key, &alpha, &flags) &&
                     key == RGB(255, 0, 255) && flags == LWA_COLORKEY;
    atShow.topmost = (ex & WS_EX_TOPMOST) != 0;
    atShow.visible = IsWindowVisible(h) != FALSE;
    RECT r;
    GetWindowRect(h, &r);
    atShow.left = r.left;
  }
  struct {
    bool layered = false, topmost = false, visible = true;
    long left = -1;
  } atShow;
};

TEST_F(ShowOrder, PopupThenColourKeyThenTopmostThenOnShowThenPlacedThenVisible) {
  CreationSpy spy;
  ShowInFront();
  ASSERT_TRUE(spy.seen);
  EXPECT_FALSE(spy.exStyle & WS_EX_LAYERED) << "created without the layered style";
  EXPECT_TRUE(spy.style & WS_POPUP);
  EXPECT_TRUE(atShow.layered) << "colour key applied before OnShow";
  EXPECT_TRUE(atShow.topmost) << "topmost before OnShow";
  EXPECT_FALSE(atShow.visible) << "OnShow runs before the window becomes visible";
  EXPECT_EQ(atShow.left, 10) << "placed after OnShow";

  HWND h = form->Handle();
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER | WS_DLGFRAME));
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(h, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(255, 0, 255));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY)) << "no constant alpha";
  EXPECT_EQ(GetParent(h), nullptr);
  EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);

  char caption[64] = {};
  GetWindowTextA(h, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), Gbk(L"测试窗口"));
}

TEST(Placement, CentredOnThePrimaryScreenKeptInsideTheVirtualDesktop) {
  qztest::Watchdog dog(30000, "placement");
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  struct Case {
    int w, h;
  };
  // (Under Wine without a window manager, a window covering the whole screen that follows
  // other, destroyed windows aborts the process with an X error, so each direction is
  // tried on its own.)
  for (Case c : {Case{320, 180}, Case{321, 181}, Case{sw + 101, 100}, Case{150, sh + 77}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::string design = formstest::StandardDesign();
    design.replace(design.find("ClientHeight = 180"), 18, "ClientHeight = " + std::to_string(c.h));
    design.replace(design.find("ClientWidth = 320"), 17, "ClientWidth = " + std::to_string(c.w));
    TTestForm form(design);
    form.Show();
    RECT r;
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, std::max((sw - c.w) / 2, vx));
    EXPECT_EQ(r.top, std::max((sh - c.h) / 2, vy));
    EXPECT_EQ(r.right - r.left, c.w);
    EXPECT_EQ(r.bottom - r.top, c.h);
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, c.w) << "no frame: the window is the client area";
  }
}

// ---- painting ------------------------------------------------------------------------------

TEST_F(ShownForm, PaintsControlsInCreationOrderEachClippedAtItsOwnOrigin) {
  a->overdraw = 10;  // tries to paint beyond its bounds
  ShowInFront();
  struct Spot {
    int x, y;
    COLORREF want;
    const char* what;
  };
  const Spot spots[] = {
      {300, 170, Background(300, 170), "picture where nothing covers it"},
      {0, 0, Background(0, 0), "picture from the top-left corner"},
      {319, 179, Background(319, 179), "picture to the bottom-right corner"},
      {30, 50, RGB(255, 0, 0), "probe A"},
      {70, 70, RGB(0, 0, 255), "probe B over probe A"},
      {115, 95, RGB(0, 0, 255), "probe B"},
      {20, 40, RGB(0, 0, 0), "probe A's origin"},
      {60, 60, RGB(0, 0, 0), "probe B's origin"},
      {15, 45, Background(15, 45), "probe A's overdraw clipped on the left"},
      {30, 85, Background(30, 85), "probe A's overdraw clipped below"},
  };
  for (const Spot& s : spots) EXPECT_EQ(PixelAt(s.x, s.y), s.want) << s.what;
  // A repaint paints before the call returns.
  a->color = RGB(0, 255, 0);
  int before = a->paints;
  a->Repaint();
  EXPECT_GT(a->paints, before);
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(30, 50) == RGB(0, 255, 0); }, 3000));
  // An invalidation alone waits for the next paint.
  before = a->paints;
  a->Invalidate();
  EXPECT_EQ(a->paints, before);
  if (std::getenv("QZ_FORMS_SCREENSHOT_PAUSE")) WaitUntil([] { return false; }, 3000);
}

// ---- mouse routing -------------------------------------------------------------------------

TEST_F(ShownForm, EnterComesBeforeTheMoveThatBroughtThePointer) {
  ShowInFront();
  HWND h = form->Handle();
  ASSERT_TRUE(MoveMouseTo(h, 30, 50));
  ExpectLog({"enter probeA", "move 10,10 probeA"});
  ASSERT_TRUE(MoveMouseTo(h, 31, 52));
  ExpectLog({"move 11,12 probeA"});
  ASSERT_TRUE(MoveMouseTo(h, 70, 70));  // the overlap: B is on top
  ExpectLog({"leave probeA", "enter probeB", "move 10,10 probeB"});
  ASSERT_TRUE(MoveMouseTo(h, 200, 150));
  ExpectLog({"leave probeB"});
}

TEST_F(ShownForm, LeavingTheFormSendsLeave) {
  ShowInFront();
  ASSERT_TRUE(MoveMouseTo(form->Handle(), 40, 45));
  ExpectLog({"enter probeA", "move 20,5 probeA"});
  ASSERT_TRUE(MoveMouseTo(POINT{3, 3}));
  ExpectLog({"leave probeA"});
}

TEST_F(ShownForm, ClickComesBeforeReleaseForASinglePressReleasedInside) {
  ShowInFront();
  ASSERT_TRUE(MoveMouseTo(form->Handle(), 33, 47));
  Press(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ExpectLog({"enter probeA", "move 13,7 probeA", "down L 13,7 probeA", "click probeA", "up L 13,7 probeA"});
  Press(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ExpectLog({"down R 13,7 probeA", "up R 13,7 probeA"}) ;
}

TEST_F(ShownForm, CaptureHoldsMovesWithoutEnterOrLeaveAndNoClickOutside) {
  ShowInFront();
  HWND h = form->Handle();
  ASSERT_TRUE(MoveMouseTo(h, 25, 45));
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  ExpectLog({"enter probeA", "move 5,5 probeA", "down L 5,5 probeA"});
  EXPECT_EQ(GetCapture(), h);
  ASSERT_TRUE(MoveMouseTo(h, 70, 70));  // over B, but A holds the mouse
  ASSERT_TRUE(MoveMouseTo(h, 150, 150));
  ExpectLog({"move 50,30 probeA", "move 130,110 probeA"}, true);
  ASSERT_TRUE(MoveMouseTo(POINT{3, 3}));  // even outside the window
  POINT out{3, 3};
  ScreenToClient(h, &out);
  ExpectLog({"move " + std::to_string(out.x - 20) + "," + std::to_string(out.y - 40) + " probeA"}, true);
  ASSERT_TRUE(MoveMouseTo(h, 150, 150));
  MouseButton(MOUSEEVENTF_LEFTUP);
  ExpectLog({"move 130,110 probeA", "up L 130,110 probeA", "leave probeA"}, true);
  EXPECT_EQ(GetCapture(), nullptr);
  // Hover tracking works again after the capture: leaving the form is noticed.
  ASSERT_TRUE(MoveMouseTo(h, 70, 70));
  ExpectLog({"enter probeB", "move 10,10 probeB"});
  ASSERT_TRUE(MoveMouseTo(POINT{3, 3}));
  ExpectLog({"leave probeB"});
}

TEST_F(ShownForm, PressDraggedOutAndBackStillClicks) {
  ShowInFront();
  HWND h = form->Handle();
  ASSERT_TRUE(MoveMouseTo(h, 26, 46));
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(MoveMouseTo(h, 150, 150));
  ASSERT_TRUE(MoveMouseTo(h, 27, 47));
  MouseButton(MOUSEEVENTF_LEFTUP);
  ExpectLog({"enter probeA", "move 6,6 probeA", "down L 6,6 probeA", "move 130,110 probeA", "move 7,7 probeA",
             "click probeA", "up L 7,7 probeA"},
            true);
}

TEST_F(ShownForm, DoubleClickRaisesDblClickThenAPressAndItsReleaseNoClick) {
  ShowInFront();
  ASSERT_TRUE(MoveMouseTo(form->Handle(), 36, 56));
  Press(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Press(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ExpectLog({"enter probeA", "move 16,16 probeA", "down L 16,16 probeA", "click probeA", "up L 16,16 probeA",
             "dbl probeA", "down2 L 16,16 probeA", "up L 16,16 probeA"});
}

TEST_F(ShownForm, DisabledControlHearsOnlyEnterAndLeave) {
  a->SetEnabled(false);
  ShowInFront();
  HWND h = form->Handle();
  ASSERT_TRUE(MoveMouseTo(h, 30, 50));
  Press(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(MoveMouseTo(h, 32, 52));
  ASSERT_TRUE(MoveMouseTo(h, 200, 150));
  ExpectLog({"enter probeA", "leave probeA"});
  EXPECT_EQ(GetCapture(), nullptr) << "a disabled control takes no capture";
}

TEST_F(ShownForm, PointerShapeFollowsTheControlUnderIt) {
  b->SetCursor(crHandPoint);
  ShowInFront();
  HWND h = form->Handle();
  auto shape = [] {
    CURSORINFO ci{};
    ci.cbSize = sizeof ci;
    GetCursorInfo(&ci);
    return ci.hCursor;
  };
  ASSERT_TRUE(MoveMouseTo(h, 100, 90));
  EXPECT_TRUE(WaitUntil([&] { return shape() == LoadCursor(nullptr, IDC_HAND); }, 3000));
  ASSERT_TRUE(MoveMouseTo(h, 30, 50));
  EXPECT_TRUE(WaitUntil([&] { return shape() == LoadCursor(nullptr, IDC_ARROW); }, 3000));
  ASSERT_TRUE(MoveMouseTo(h, 160, 95));  // over an edit box
  EXPECT_TRUE(WaitUntil([&] { return shape() == LoadCursor(nullptr, IDC_IBEAM); }, 3000));
  b->SetEnabled(false);  // a disabled control shows what lies below it
  ASSERT_TRUE(MoveMouseTo(h, 100, 91));
  EXPECT_TRUE(WaitUntil([&] { return shape() == LoadCursor(nullptr, IDC_ARROW); }, 3000));
}

// ---- edit boxes ----------------------------------------------------------------------------

std::wstring WideText(HWND h) {
  wchar_t buf[128] = {};
  GetWindowTextW(h, buf, 128);
  return buf;
}

TEST_F(ShownForm, FocusStartsAtTheFirstTabStopAndTabCycles) {
  ShowInFront();
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == first->Handle(); })) << "TabOrder 0, though created second";
  qztest::PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == second->Handle(); }));
  qztest::PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == first->Handle(); }));
  qztest::PressChord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == second->Handle(); }));
  EXPECT_EQ(form->FocusKeeper().Active(), second);

  // Re-activation gives the focus back to the box that had it.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  SetForegroundWindow(other);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other; }));
  SetForegroundWindow(form->Handle());
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == second->Handle(); }));
  DestroyWindow(other);
}

// Windowless controls with a tab stop take the focus through the form's window, in tab
// order among the boxes; Enter and Space click the focused one once per press; a disabled or
// hidden one is passed over and cannot be clicked from the keyboard.
TEST_F(ShownForm, WindowlessTabStopsTakeTheFocusAndClickOnEnterOrSpace) {
  a->SetTabStop(true);
  a->SetTabOrder(2);
  b->SetTabStop(true);
  b->SetTabOrder(3);
  ShowInFront();
  ASSERT_TRUE(WaitUntil([&] { return GetFocus() == first->Handle(); }));
  auto focusOn = [&](TControl* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    return WaitUntil([&] { return form->FocusKeeper().Active() == c && GetFocus() == (w ? w->Handle() : form->Handle()); });
  };
  struct Step {
    std::initializer_list<WORD> keys;
    TControl* focus;
  };
  const Step cycle[] = {
      {{VK_TAB}, second}, {{VK_TAB}, a}, {{VK_TAB}, b}, {{VK_TAB}, first},
      {{VK_SHIFT, VK_TAB}, b}, {{VK_SHIFT, VK_TAB}, a},
  };
  for (const Step& step : cycle) {
    qztest::PressChord(step.keys);
    ASSERT_TRUE(focusOn(step.focus)) << "focus did not reach " << step.focus->Name();
  }
  log.clear();
  qztest::PressKey(VK_RETURN);
  qztest::PressKey(VK_SPACE);
  ExpectLog({"click probeA", "click probeA"});

  b->SetEnabled(false);
  qztest::PressKey(VK_TAB);
  EXPECT_TRUE(focusOn(first)) << "the disabled probe was not passed over";
  qztest::PressChord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(focusOn(a));
  a->SetEnabled(false);  // disabled while it has the focus: the keys do nothing
  log.clear();
  qztest::PressKey(VK_RETURN);
  qztest::PressKey(VK_SPACE);
  b->SetEnabled(true);
  b->SetVisible(false);
  qztest::PressKey(VK_TAB);
  EXPECT_TRUE(focusOn(first)) << "the hidden probe was not passed over";
  ExpectLog({});
}

TEST_F(ShownForm, KeyPressSeesEachByteAndAZeroSwallowsTheCharacter) {
  std::vector<unsigned char> seenFirst, seenSecond;
  // Like a user-name box: 'x' and every byte from 128 up are swallowed.
  first->OnKeyPress = [&](TObject* sender, char& key) {
    EXPECT_EQ(sender, first);
    seenFirst.push_back(static_cast<unsigned char>(key));
    if (key == 'x' || static_cast<unsigned char>(key) >= 128) key = 0;
  };
  // Like a password box: '*' is swallowed, bytes from 128 up pass.
  second->OnKeyPress = [&](TObject*, char& key) {
    seenSecond.push_back(static_cast<unsigned char>(key));
    if (key == '*') key = 0;
  };
  ShowInFront();
  ASSERT_TRUE(WaitUntil([&] { return GetFocus() == first->Handle(); }));
  qztest::TypeText(L"axb\u4E2Dc");
  EXPECT_TRUE(WaitUntil([&] { return seenFirst.size() >= 5; }));
  EXPECT_EQ(first->Text(), "abc");
  EXPECT_EQ(seenFirst, (std::vector<unsigned char>{'a', 'x', 'b', 0xD6, 'c'})) << "stops at the first swallowed byte";

  second->SetFocus();
  ASSERT_TRUE(WaitUntil([&] { return GetFocus() == second->Handle(); }));
  qztest::TypeText(L"\u4E2D*a");
  EXPECT_TRUE(WaitUntil([&] { return seenSecond.size() >= 4; }));
  EXPECT_EQ(seenSecond, (std::vector<unsigned char>{0xD6, 0xD0, '*', 'a'}));
  EXPECT_EQ(WideText(second->Handle()), L"\u4E2Da") << "the box holds the character itself";
  EXPECT_EQ(second->Text(), Gbk(L"\u4E2D") + "a") << "Text() gives its GBK bytes";
}

// An edit box whose input method hands it a fixed composition result: the seam for a real
// input method, which a test machine does not have.
class TComposingEdit : public TRzEdit {
 public:
  explicit TComposingEdit(TComponent* owner) : TRzEdit(owner) {}
  std::wstring result;

 protected:
  std::vector<wchar_t> CompositionResult(HWND) const override { return std::vector<wchar_t>(result.begin(), result.end()); }
};

TEST_F(ShownForm, ComposedTextPassesTheSameFilterCharacterByCharacter) {
  auto* box = form->CreateOwned<TComposingEdit>();
  box->SetParent(form.get());
  box->SetBounds(10, 150, 120, 21);
  std::vector<unsigned char> seen;
  // Like a user-name box: 'x' and every byte from 128 up are swallowed; 'r' becomes 'R'.
  box->OnKeyPress = [&](TObject*, char& key) {
    seen.push_back(static_cast<unsigned char>(key));
    if (key == 'x' || static_cast<unsigned char>(key) >= 128) key = 0;
    if (key == 'r') key = 'R';
  };
  ShowInFront();
  HWND h = box->Handle();
  // The messages an input method sends, in its order.
  auto start = [&] { SendMessageW(h, WM_IME_STARTCOMPOSITION, 0, 0); };
  auto end = [&] { SendMessageW(h, WM_IME_ENDCOMPOSITION, 0, 0); };
  auto compose = [&](const std::wstring& text, LPARAM flags) {
    box->result = text;
    SendMessageW(h, WM_IME_COMPOSITION, text.empty() ? 0 : text[0], flags);
  };
  start();
  compose(L"axb\u4E2Dr#c", GCS_RESULTSTR | GCS_RESULTCLAUSE);
  end();
  EXPECT_EQ(WideText(h), L"abR#c");
  EXPECT_EQ(seen, (std::vector<unsigned char>{'a', 'x', 'b', 0xD6, 'r', '#', 'c'})) << "each character, in order";

  // A composition still going on inserts nothing; its result goes in at the caret.
  start();
  compose(L"zz", GCS_COMPSTR | GCS_CURSORPOS);
  EXPECT_EQ(WideText(h), L"abR#c");
  compose(L"\u6587yx", GCS_RESULTSTR);
  end();
  EXPECT_EQ(WideText(h), L"abR#cy");

  // Without a filter the result goes in whole, wide characters included.
  box->OnKeyPress = nullptr;
  start();
  compose(L"\u4E2D!", GCS_RESULTSTR);
  end();
  EXPECT_EQ(WideText(h), L"abR#cy\u4E2D!");
}

TEST_F(ShownForm, KeyDownSeesTheKeyAndAZeroSwallowsIt) {
  std::vector<uint16_t> keys;
  first->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    keys.push_back(key);
    if (key == VK_LEFT) key = 0;
  };
  ShowInFront();
  ASSERT_TRUE(WaitUntil([&] { return GetFocus() == first->Handle(); }));
  qztest::TypeText(L"ab");
  qztest::PressKey(VK_LEFT);
  qztest::TypeText(L"c");
  EXPECT_TRUE(WaitUntil([&] { return first->Text().size() >= 3; }));
  EXPECT_EQ(first->Text(), "abc") << "the swallowed Left did not move the caret";
  EXPECT_NE(std::find(keys.begin(), keys.end(), VK_LEFT), keys.end());

  // Without a handler the same keys do move the caret.
  second->SetFocus();
  ASSERT_TRUE(WaitUntil([&] { return GetFocus() == second->Handle(); }));
  qztest::TypeText(L"ab");
  qztest::PressKey(VK_LEFT);
  qztest::TypeText(L"c");
  EXPECT_TRUE(WaitUntil([&] { return second->Text().size() >= 3; }));
  EXPECT_EQ(second->Text(), "acb");
}

TEST_F(ShownForm, MaxLengthAndPasswordChar) {
  ShowInFront();
  second->SetFocus();
  ASSERT_TRUE(WaitUntil([&] { return GetFocus() == second->Handle(); }));
  qztest::TypeText(L"abcdefgh");  // each key handled before the next is sent
  EXPECT_EQ(second->Text(), "abcde");
  EXPECT_EQ(SendMessageW(second->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_TRUE(GetWindowLongW(second->Handle(), GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(SendMessageW(first->Handle(), EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_TRUE(GetWindowLongW(first->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLongW(first->Handle(), GWL_STYLE) & ES_AUTOHSCROLL);

  first->SetText(Gbk(L"中文abc"));
  EXPECT_EQ(WideText(first->Handle()), L"中文abc");
  EXPECT_EQ(first->Text(), Gbk(L"中文abc"));
}

// In high contrast an opaque label takes the background of where it lies, under the text
// colour of that place: on the title band the caption's, elsewhere the window's.
TEST_F(ShownForm, InHighContrastAnOpaqueLabelTakesTheBackgroundOfItsPlace) {
  form->SetTitleBandHeight(30);
  auto opaqueLabel = [&](int top) {
    auto* label = form->CreateOwned<TRzLabel>();
    label->SetAutoSize(false);
    label->SetParent(form.get());
    label->SetBounds(200, top, 40, 16);
    label->SetTransparent(false);
    label->SetColor(RGB(10, 200, 10));
    return label;
  };
  opaqueLabel(4);
  opaqueLabel(40);
  ShowInFront();
  EXPECT_EQ(PixelAt(220, 12), RGB(10, 200, 10)) << "the label's own colour without high contrast";
  qztest::ContrastImport contrast(GetModuleHandleW(nullptr));
  ASSERT_TRUE(contrast.Ok()) << "the program imports no SystemParametersInfoW";
  qztest::ContrastImport::SetOn(true);
  qztest::SchemeScope scheme;
  ASSERT_TRUE(scheme.Set(qztest::BlackScheme()));
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(220, 48) == qztest::kHcWindow; }, 5000))
      << "below the band: the window colour";
  EXPECT_EQ(PixelAt(220, 12), qztest::kHcCaption) << "on the title band: the caption colour";
}

// ---- timer ---------------------------------------------------------------------------------

TEST(Timer, TicksThroughTheQueueWhileEnabledAndStopsWhenDisabled) {
  qztest::Watchdog dog(30000, "timer");
  TTestForm form(formstest::StandardDesign());
  TTimer* timer = form.CreateOwned<TTimer>();
  TTimer* clock = form.CreateOwned<TTimer>();
  int ticks = 0, clockTicks = 0;
  timer->SetEnabled(false);
  timer->SetInterval(30);
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++ticks;
  };
  timer->SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 3; }));
  timer->SetEnabled(false);
  int stoppedAt = ticks;
  clock->SetInterval(30);
  clock->OnTimer = [&](TObject*) { ++clockTicks; };
  clock->SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return clockTicks >= 5; }));
  EXPECT_EQ(ticks, stoppedAt);
}

// ---- a window destroyed from outside ---------------------------------------------------------

// The host (or the system) may destroy the form's window without the form: the form and its
// boxes forget their windows, the boxes keep their text, and showing again makes new ones.
TEST(WindowGone, TheFormAndItsBoxesForgetTheirWindowsKeepTheTextAndShowAgain) {
  qztest::Watchdog dog(30000, "window gone");
  TTestForm form(formstest::StandardDesign());
  auto* first = form.FindChild<TRzEdit>("edFirst");
  auto* second = form.FindChild<TRzEdit>("edSecond");
  form.Show();
  first->SetText("plain");
  second->SetText("pw");
  ASSERT_TRUE(first->HandleAllocated());
  DestroyWindow(form.Handle());
  EXPECT_FALSE(form.HandleAllocated());
  EXPECT_FALSE(first->HandleAllocated());
  EXPECT_FALSE(second->HandleAllocated());
  EXPECT_EQ(first->Text(), "plain");
  EXPECT_EQ(second->Text(), "pw");
  form.Show();
  ASSERT_TRUE(IsWindow(form.Handle()));
  ASSERT_TRUE(second->HandleAllocated());
  EXPECT_EQ(GetParent(second->Handle()), form.Handle());
  EXPECT_EQ(WideText(first->Handle()), L"plain");
  EXPECT_EQ(second->Text(), "pw");
  form.Hide();
}

// ---- a box destroyed while memory runs out ------------------------------------------------------

// The text a window holds just before it is destroyed; read into fixed storage, as the
// hook runs where every allocation fails.
struct LastWords {
  static HWND watched;
  static HHOOK hook;
  static wchar_t text[128];
  static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wp) == watched) GetWindowTextW(watched, text, 128);
    return CallNextHookEx(hook, code, wp, lp);
  }
};
HWND LastWords::watched = nullptr;
HHOOK LastWords::hook = nullptr;
wchar_t LastWords::text[128] = {};

// Keeping a box's text as its window goes copies the text, and the copy can fail. The box
// must go all the same, its password overwritten in the window first: a throw out of its
// destructor would end the host's process.
TEST(BoxGone, ABoxWhoseTextCannotBeKeptStillGoesAndTheProcessLives) {
  qztest::Watchdog dog(30000, "box gone without memory");
  TTestForm form(formstest::StandardDesign());
  form.Show();
  auto box = std::make_unique<TRzEdit>(nullptr);
  box->SetPasswordChar('*');
  box->SetParent(&form);
  box->SetText(std::string(48, 's'));  // past any in-place string buffer: keeping it allocates
  box->HandleNeeded();
  const HWND window = box->Handle();
  ASSERT_TRUE(IsWindow(window));
  LastWords::watched = window;
  LastWords::hook = SetWindowsHookExW(WH_CBT, &LastWords::Proc, nullptr, GetCurrentThreadId());
  {
    formstest::FailingAllocations failing;
    box.reset();
    EXPECT_GT(formstest::FailingAllocations::Failed(), 0) << "keeping the text was tried";
  }
  UnhookWindowsHookEx(LastWords::hook);
  EXPECT_FALSE(IsWindow(window));
  const std::wstring last = LastWords::text;
  EXPECT_EQ(last.size(), 48u) << "read as the window went";
  EXPECT_EQ(last.find(L's'), std::wstring::npos) << "the password was overwritten before the window went";
  form.Hide();
}

// ---- window classes --------------------------------------------------------------------------

TEST(WindowClasses, RegisteredWhileNeededAndGoneWithTheLastWindow) {
  qztest::Watchdog dog(30000, "classes");
  EXPECT_FALSE(ClassRegistered("QZFormsWindow"));
  {
    TTestForm one(formstest::StandardDesign());
    TTestForm two(formstest::StandardDesign());
    EXPECT_FALSE(ClassRegistered("QZFormsWindow")) << "nothing is registered before a window is needed";
    one.Show();
    two.Show();
    TTimer* timer = one.CreateOwned<TTimer>();
    timer->OnTimer = [](TObject*) {};
    timer->SetInterval(1000);
    EXPECT_TRUE(ClassRegistered("QZFormsWindow"));
    EXPECT_TRUE(ClassRegistered("QZFormsTimer"));
    one.DestroyHandle();
    EXPECT_TRUE(ClassRegistered("QZFormsWindow")) << "the second window still needs it";
  }
  EXPECT_FALSE(ClassRegistered("QZFormsWindow"));
  EXPECT_FALSE(ClassRegistered("QZFormsTimer"));
}

// ---- teardown --------------------------------------------------------------------------------

// The form's own teardown allocates nothing: with every allocation failing, its window still
// goes and nothing is thrown (a failing step would skip the screen readers' cut-off after it).
TEST(FormGone, ItsWindowGoesWithoutAllocating) {
  qztest::Watchdog dog(30000, "form gone without memory");
  TTestForm form("object F: TF\n  BorderStyle = bsNone\n  ClientWidth = 40\n  ClientHeight = 30\nend\n");
  form.Show();
  const HWND window = form.Handle();
  ASSERT_TRUE(IsWindow(window));
  {
    formstest::FailingAllocations failing;
    EXPECT_NO_THROW(form.DestroyHandle());
  }
  EXPECT_FALSE(form.HandleAllocated());
  EXPECT_FALSE(IsWindow(window));
}

// A windowed control whose class leaves its window to the base destructor: the window's last
// messages must not reach the part of the object already destroyed.
class TLeftOpen : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static int destroyedCalls;
  LRESULT WindowMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, msg, wp, lp); }
  LRESULT WindowDestroyed(HWND h, WPARAM wp, LPARAM lp) {
    ++destroyedCalls;
    ForgetWindow();
    return DefWindowProcW(h, WM_NCDESTROY, wp, lp);
  }

 protected:
  HWND CreateWindowHandle(HWND) override {
    HWND h = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!h) return nullptr;
    BindWindowObject(h, this);
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure<TLeftOpen>));
    return h;
  }
};
int TLeftOpen::destroyedCalls = 0;

TEST(WindowedControl, AWindowLeftToTheBaseDestructorNeverCallsTheObject) {
  auto control = std::make_unique<TLeftOpen>(nullptr);
  control->HandleNeeded();
  const HWND window = control->Handle();
  ASSERT_TRUE(IsWindow(window));
  control.reset();
  EXPECT_FALSE(IsWindow(window)) << "the base destructor's fallback destroyed it";
  EXPECT_EQ(TLeftOpen::destroyedCalls, 0) << "its WM_NCDESTROY reached a destroyed object";
}

}  // namespace
