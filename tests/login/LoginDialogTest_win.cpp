// The login dialog as a host sees it: the library loaded by path, ActiveLogin called on
// the test's thread, the dialog inspected from a second thread and ended from outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "ScreenChecks.h"
#include "UiTestHost.h"

using namespace qztest;

namespace {

LoginLibrary& Dll() {
  static LoginLibrary lib;
  return lib;
}

using ActiveLoginFn = LoginLibrary::ActiveLoginFn;

ActiveLoginFn Entry() { return Dll().ActiveLogin(); }

ActiveLoginFn EntryByOrdinal() {
  return reinterpret_cast<ActiveLoginFn>(GetProcAddress(Dll().get(), MAKEINTRESOURCEA(1)));
}

// Class names of every window of thread `thread` (top-level, message-only and the
// dialog's children) whose class was registered by the library.
BOOL CALLBACK CollectProc(HWND hwnd, LPARAM lp);
struct ClassCollector {
  HMODULE library;
  std::vector<std::string> names;
  void Add(HWND hwnd) {
    if (reinterpret_cast<HMODULE>(GetClassLongPtrA(hwnd, GCLP_HMODULE)) != library) return;
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    for (const std::string& n : names)
      if (n == name) return;
    names.push_back(name);
  }
};
BOOL CALLBACK CollectProc(HWND hwnd, LPARAM lp) {
  auto* c = reinterpret_cast<ClassCollector*>(lp);
  c->Add(hwnd);
  EnumChildWindows(hwnd, CollectProc, lp);
  return TRUE;
}
std::vector<std::string> LibraryClasses(DWORD thread) {
  ClassCollector c{Dll().get(), {}};
  EnumThreadWindows(thread, CollectProc, reinterpret_cast<LPARAM>(&c));
  for (HWND m = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); m;
       m = FindWindowExA(HWND_MESSAGE, m, nullptr, nullptr))
    if (GetWindowThreadProcessId(m, nullptr) == thread) c.Add(m);
  return c.names;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

TEST(LoginExport, ByNameAndByOrdinalOne) {
  ASSERT_TRUE(Dll()) << Dll().Error();
  FARPROC byName = GetProcAddress(Dll().get(), "ActiveLogin");
  FARPROC byOrdinal = GetProcAddress(Dll().get(), MAKEINTRESOURCEA(1));
  EXPECT_NE(byName, nullptr);
  EXPECT_EQ(byName, byOrdinal);
  EXPECT_EQ(GetProcAddress(Dll().get(), "ActiveLogin@0"), nullptr) << "decorated duplicate export";
  EXPECT_EQ(GetProcAddress(Dll().get(), "_ActiveLogin@0"), nullptr) << "decorated duplicate export";
}

TEST(LoginExport, VersionRecord) {
  const std::string path = LoginDllPath();
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x0009001Du);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x0009001Du);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &len));
  ASSERT_EQ(len, 4u) << "exactly one language";
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 936);
  // Readers find the strings through the translation, as file properties do: the block's
  // key is the language and code page in hex, taken from the record itself.
  char block[40];
  std::snprintf(block, sizeof block, "\\StringFileInfo\\%04X%04X\\", translation[0], translation[1]);
  EXPECT_STREQ(block, "\\StringFileInfo\\080403A8\\");

  struct Field {
    const char* name;
    const char* want;  // null: must be present and not empty
  };
  const Field fields[] = {{"FileVersion", "1.0.9.29"}, {"ProductVersion", "1.0.9.29"},
                          {"CompanyName", nullptr},    {"LegalCopyright", nullptr},
                          {"FileDescription", ""},     {"ProductName", ""},
                          {"InternalName", ""},        {"OriginalFilename", ""},
                          {"LegalTrademarks", ""},     {"Comments", ""}};
  for (const Field& f : fields) {
    char* value = nullptr;
    const std::string key = block + std::string(f.name);
    BOOL found = VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &len);
    std::string text = found && value ? std::string(value) : std::string();
    if (f.want) {
      EXPECT_EQ(text, f.want) << f.name;
    } else {
      EXPECT_TRUE(found && !text.empty()) << f.name << " should be filled in";
    }
  }
}

// Everything a host can read off the running dialog's window.
TEST(LoginDialog, WindowAsTheHostSeesIt) {
  ASSERT_TRUE(Entry());
  const DWORD caller = GetCurrentThreadId();
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr) << "no dialog appeared";
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT w;
    GetWindowRect(dlg, &w);
    EXPECT_EQ(w.left, (sw - 320) / 2);
    EXPECT_EQ(w.top, (sh - 180) / 2);
    EXPECT_EQ(w.right - w.left, 320);
    EXPECT_EQ(w.bottom - w.top, 180);
    RECT c = ClientRectOnScreen(dlg);
    EXPECT_EQ(c.left, w.left) << "no frame";
    EXPECT_EQ(c.top, w.top) << "no caption";
    EXPECT_EQ(c.right - c.left, 320);
    EXPECT_EQ(c.bottom - c.top, 180);

    const LONG style = GetWindowLongA(dlg, GWL_STYLE);
    const LONG ex = GetWindowLongA(dlg, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_SYSMENU | WS_BORDER | WS_DLGFRAME));
    EXPECT_FALSE(ex & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_FALSE(ex & WS_EX_TOOLWINDOW) << "an unowned window with a taskbar button of its own";

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(dlg, &key, &alpha, &flags));
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
    EXPECT_EQ(key, RGB(255, 0, 255));

    EXPECT_EQ(Hex(WindowTextA(dlg)), "D3 C3 BB A7 B5 C7 C2 BD ");
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(dlg), nullptr);

    const HWND user = EditBox(dlg, 0), password = EditBox(dlg, 1);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    struct BoxPlace {
      HWND box;
      int left, top;
    };
    for (const BoxPlace& b : {BoxPlace{user, 63, 53}, BoxPlace{password, 63, 85}}) {
      const RECT r = BoundsInParent(b.box);
      EXPECT_EQ(r.left, b.left);
      EXPECT_EQ(r.top, b.top);
      EXPECT_EQ(r.right - r.left, 188);
      EXPECT_EQ(r.bottom - r.top, 21);
      EXPECT_TRUE(GetWindowLongA(b.box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << "sunken edit border";
    }
    EXPECT_EQ(SendMessageA(user, EM_GETLIMITTEXT, 0, 0), 20);
    EXPECT_EQ(SendMessageA(password, EM_GETLIMITTEXT, 0, 0), 16);
    EXPECT_EQ(SendMessageA(user, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(SendMessageA(password, EM_GETPASSWORDCHAR, 0, 0), '*');

    HWND focus = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (focus = FocusOfThread(caller)) == user; })) << "focus is on " << focus;
  });
  EXPECT_EQ(GetActiveWindow(), nullptr) << "a host without windows gets none made active";
}

// The calling thread's windows: the visible enabled ones are disabled for the dialog's
// life and enabled again afterwards, with activation given back; others are left alone.
TEST(LoginDialog, HostWindowsDisabledThenGivenBack) {
  ASSERT_TRUE(Entry());
  const UniqueWindow active = CreateFilledPopup(RECT{10, 10, 210, 110}, RGB(200, 200, 255));
  const UniqueWindow alreadyDisabled = CreateFilledPopup(RECT{220, 10, 420, 110}, RGB(200, 255, 200));
  const UniqueWindow hidden = CreateFilledPopup(RECT{430, 10, 630, 110}, RGB(255, 200, 200));
  EnableWindow(alreadyDisabled.get(), FALSE);
  ShowWindow(hidden.get(), SW_HIDE);
  SetForegroundWindow(active.get());
  SetActiveWindow(active.get());
  ASSERT_EQ(GetActiveWindow(), active.get());

  bool seen = false;
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    seen = true;
    EXPECT_FALSE(IsWindowEnabled(active.get()));
    EXPECT_FALSE(IsWindowEnabled(alreadyDisabled.get()));
    EXPECT_TRUE(IsWindowEnabled(hidden.get())) << "a hidden window is not touched";
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), nullptr) << "the host's window does not own it";
    PostMessageA(dlg, WM_CLOSE, 0, 0);
  });
  ASSERT_TRUE(seen);
  EXPECT_TRUE(IsWindowEnabled(active.get()));
  EXPECT_FALSE(IsWindowEnabled(alreadyDisabled.get())) << "not ours to enable";
  EXPECT_TRUE(IsWindowEnabled(hidden.get()));
  EXPECT_EQ(GetActiveWindow(), active.get()) << "activation given back";
}

// When another window has taken the activation before the dialog ends (here a window of
// another thread brought to the front, which the foreground watch answers by ending the
// dialog), the host's window is enabled again but not made active.
TEST(LoginDialog, ActivationNotTakenBackFromAnotherWindow) {
  ASSERT_TRUE(Entry());
  const UniqueWindow active = CreateFilledPopup(RECT{10, 10, 210, 110}, RGB(200, 200, 255));
  SetForegroundWindow(active.get());
  SetActiveWindow(active.get());
  ASSERT_EQ(GetActiveWindow(), active.get());

  HWND other = nullptr;
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    const UniqueWindow elsewhere = CreateFilledPopup(RECT{600, 10, 800, 110}, RGB(255, 255, 200));
    other = elsewhere.get();
    SetForegroundWindow(elsewhere.get());
    // This thread pumps its own window's messages while it waits for the dialog to go.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dlg); })) << "another window in front did not end the dialog";
  });
  EXPECT_NE(other, nullptr);
  EXPECT_TRUE(IsWindowEnabled(active.get()));
  EXPECT_NE(GetActiveWindow(), active.get()) << "activation was taken back";
}

// Each way of asking the window to close from outside ends the call.
TEST(LoginDialog, CloseRequestFromOutsideEndsTheCall) {
  ASSERT_TRUE(Entry());
  ASSERT_TRUE(EntryByOrdinal());
  struct Request {
    const char* name;
    UINT msg;
    WPARAM wp;
    ActiveLoginFn entry;  // the export by name, or by ordinal 1
  };
  const Request requests[] = {{"WM_CLOSE", WM_CLOSE, 0, Entry()},
                              {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, Entry()},
                              {"WM_CLOSE, export by ordinal", WM_CLOSE, 0, EntryByOrdinal()}};
  for (const Request& r : requests) {
    SCOPED_TRACE(r.name);
    bool closedByRequest = false;
    RunDialogOnThisThread(r.entry, [&](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      PostMessageA(dlg, r.msg, r.wp, 0);
      closedByRequest = WaitFor([&] { return !IsWindowVisible(dlg); });
    });
    EXPECT_TRUE(closedByRequest) << r.name << " did not end the dialog";
    EXPECT_EQ(FindLoginDialog(GetCurrentThreadId()), nullptr);
  }
}

// Two calls in a row are two dialogs: what was typed into the first is gone in the second,
// and the library's window classes are gone between calls.
TEST(LoginDialog, CallsAreIndependentAndLeaveNothingBehind) {
  ASSERT_TRUE(Entry());
  std::vector<std::string> classNames;
  std::string typed;
  const DWORD caller = GetCurrentThreadId();
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    classNames = LibraryClasses(caller);
    const HWND user = EditBox(dlg, 0), password = EditBox(dlg, 1);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    const DWORD owner = GetWindowThreadProcessId(dlg, nullptr);
    ASSERT_TRUE(WaitFor([&] { return FocusOfThread(owner) == user; })) << "the user-name box never got the focus";
    TypeText(L"abcd");
    WaitFor([&] { return (typed = WindowTextA(user)) == "abcd"; });
    SendMessageA(password, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("secret1"));
  });
  EXPECT_EQ(typed, "abcd") << "typing into the first dialog";
  EXPECT_FALSE(classNames.empty()) << "the dialog's window class was not found";

  for (const std::string& name : classNames) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    EXPECT_FALSE(GetClassInfoExA(Dll().get(), name.c_str(), &wc))
        << "window class " << name << " still registered after the call";
  }

  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    const HWND user = EditBox(dlg, 0), password = EditBox(dlg, 1);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(WindowTextA(user), "");
    EXPECT_EQ(WindowTextA(password), "");
  });
}

Picture LoadArtwork(const char* file) { return LoadPicture(std::string(QZ_ASSETS_DIR) + "/" + file); }

// The three image buttons, found by their names, with their pictures.
struct ButtonSpot {
  const char* name;
  const wchar_t* control;
  const char* normal;
  const char* over;
  bool captioned;
  int skipFrom, skipTo;  // caption columns of the image
};
const ButtonSpot kButtons[] = {
    {"close cross", control::kCloseCross, "close_normal.png", "close_over.png", false, 0, 0},
    {"login button", control::kLoginButton, "pill_normal.png", "pill_over.png", true, 14, 68},
    {"exit button", control::kExitButton, "pill_normal.png", "pill_over.png", true, 14, 68},
};
constexpr int kRestX = 150, kRestY = 125;  // a point over no control

// Where a button found at `bounds` shows a picture: its top-left corner.
POINT PictureCorner(const RECT& bounds, const Picture& picture, bool captioned) {
  const RECT place = ButtonImagePlace(bounds, SIZE{picture.width, picture.height}, captioned);
  return POINT{place.left, place.top};
}

// The window as painted on the screen: the background's bands, frame and panel, and the
// buttons' images, read back from the screen (exact on a 24-bit display).
TEST(LoginDialog, PaintedBackgroundAndButtons) {
  ASSERT_TRUE(Entry());
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    MoveMouseTo(dlg, kRestX, kRestY);
    struct Probe {
      const char* what;
      int x, y;
      COLORREF want;
      int tolerance;
    };
    const Probe probes[] = {
        {"title band top", 100, 0, RGB(51, 51, 51), 0},
        {"title band middle", 100, 15, RGB(0, 0, 0), 0},
        {"title band bottom", 100, 29, RGB(49, 49, 49), 0},
        {"panel top", 100, 30, RGB(255, 255, 255), 2},
        {"panel bottom", 100, 124, RGB(243, 243, 243), 0},
        {"shade top", 150, 128, RGB(215, 215, 215), 0},
        {"shade bottom", 300, 154, RGB(240, 240, 240), 0},
        {"left frame", 2, 100, RGB(74, 47, 40), 0},
        {"right frame", 317, 100, RGB(74, 47, 40), 0},
        {"bottom frame", 160, 177, RGB(74, 47, 40), 0},
    };
    for (const Probe& p : probes) EXPECT_TRUE(PixelBecomes(dlg, p.x, p.y, p.want, p.tolerance)) << p.what;
    for (const ButtonSpot& b : kButtons) {
      const Picture normal = LoadArtwork(b.normal);
      const POINT at = PictureCorner(ControlRect(dlg, b.control), normal, b.captioned);
      EXPECT_TRUE(PictureBecomes(dlg, normal, at.x, at.y, b.skipFrom, b.skipTo)) << b.name;
    }
  });
}

// Real pointer movement over each image button shows its "over" image; moving away
// brings the normal one back.
TEST(LoginDialog, HoverLookThroughRealMouse) {
  ASSERT_TRUE(Entry());
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    for (const ButtonSpot& b : kButtons) {
      SCOPED_TRACE(b.name);
      const Picture normal = LoadArtwork(b.normal), over = LoadArtwork(b.over);
      const RECT bounds = ControlRect(dlg, b.control);
      ASSERT_FALSE(IsRectEmpty(&bounds)) << "the dialog lists no such control";
      const POINT at = PictureCorner(bounds, normal, b.captioned);
      MoveMouseTo(dlg, kRestX, kRestY);
      EXPECT_TRUE(PictureBecomes(dlg, normal, at.x, at.y, b.skipFrom, b.skipTo)) << "at rest";
      // On the button beside its picture, where the pointer hides no pixel that is read.
      MoveMouseTo(dlg, bounds.left + 1, bounds.top + 1);
      EXPECT_TRUE(PictureBecomes(dlg, over, at.x, at.y, b.skipFrom, b.skipTo)) << "pointer over it";
      MoveMouseTo(dlg, kRestX, kRestY);
      EXPECT_TRUE(PictureBecomes(dlg, normal, at.x, at.y, b.skipFrom, b.skipTo)) << "pointer gone";
    }
  });
}

// The pointer over each part of the window: the hand over the two captioned buttons, the
// text pointer over the boxes, the arrow everywhere else (the links and the cross too).
TEST(LoginDialog, PointerShapes) {
  ASSERT_TRUE(Entry());
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    struct Spot {
      const char* what;
      POINT at;
      LPCSTR cursor;
    };
    const Spot spots[] = {
        {"login button", Centre(ControlRect(dlg, control::kLoginButton)), IDC_HAND},
        {"exit button", Centre(ControlRect(dlg, control::kExitButton)), IDC_HAND},
        {"user-name box", Centre(BoundsInParent(EditBox(dlg, 0))), IDC_IBEAM},
        {"password box", Centre(BoundsInParent(EditBox(dlg, 1))), IDC_IBEAM},
        {"background", POINT{kRestX, kRestY}, IDC_ARROW},
        {"registration link", Centre(ControlRect(dlg, control::kRegisterLink)), IDC_ARROW},
        {"close cross", Centre(ControlRect(dlg, control::kCloseCross)), IDC_ARROW},
        {"title band", POINT{150, 15}, IDC_ARROW},
    };
    for (const Spot& s : spots) {
      MoveMouseTo(dlg, s.at.x, s.at.y);
      EXPECT_TRUE(CursorBecomes(s.cursor)) << s.what;
    }
  });
}

// A window of the host lies under the dialog, filled with a colour the artwork never
// uses: not one pixel of it may show through the 320 x 180 rectangle, and no click
// may fall through.
TEST(LoginDialog, NoPartIsTransparent) {
  ASSERT_TRUE(Entry());
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const COLORREF under = RGB(0, 255, 0);
  const UniqueWindow below = CreateFilledPopup(RECT{0, 0, sw, sh}, under);
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    MoveMouseTo(dlg, kRestX, kRestY);
    ASSERT_TRUE(PixelBecomes(dlg, 100, 15, RGB(0, 0, 0)));
    const Picture cross = LoadArtwork("close_normal.png");
    const POINT at = PictureCorner(ControlRect(dlg, control::kCloseCross), cross, false);
    ASSERT_TRUE(PictureBecomes(dlg, cross, at.x, at.y)) << "not fully painted";
    const ScreenShot shot = TakeClientShot(dlg);
    ASSERT_EQ(shot.Width(), 320);
    ASSERT_EQ(shot.Height(), 180);
    EXPECT_TRUE(NothingShowsThrough(dlg, shot, under, 1, 26, 22));
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Watchdog dog(240000, "login dialog test");
  return RUN_ALL_TESTS();
}
