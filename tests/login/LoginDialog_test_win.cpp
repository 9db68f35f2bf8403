// The login dialog as a host sees it: the library loaded by path, ActiveLogin called on
// the test's thread, the dialog inspected from a second thread and ended from outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LoginHost_win.h"
#include "image/PngImage.h"

using loginhost::ActiveLoginFn;
using loginhost::HostWindow;
using loginhost::RunDialog;
using namespace qztest;

namespace {

LoginLibrary& Dll() {
  static LoginLibrary lib(QZ_LOGIN_DLL);
  return lib;
}

ActiveLoginFn Entry() {
  return reinterpret_cast<ActiveLoginFn>(GetProcAddress(Dll().get(), "ActiveLogin"));
}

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

// Bounds of a child window in its parent's client coordinates.
RECT ChildBounds(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct EditBoxes {
  HWND user = nullptr, password = nullptr;
};

// The two edit boxes, told apart by position.
EditBoxes FindEdits(HWND dialog) {
  EditBoxes boxes;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r = ChildBounds(c);
    if (r.left == 63 && r.top == 53) boxes.user = c;
    if (r.left == 63 && r.top == 85) boxes.password = c;
  }
  return boxes;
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

bool SameColor(COLORREF a, COLORREF b, int tolerance = 0) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Waits until the client pixel (x, y) of the dialog matches `want`; false with a message
// naming what was seen otherwise.
::testing::AssertionResult PixelBecomes(HWND dialog, int x, int y, COLORREF want, int tolerance = 0) {
  COLORREF seen = 0;
  if (WaitFor([&] { return SameColor(seen = ClientPixel(dialog, x, y), want, tolerance); }, 5000))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ColorText(seen)
                                       << ", expected " << ColorText(want) << " +-" << tolerance;
}

TEST(LoginExport, ByNameAndByOrdinalOne) {
  ASSERT_TRUE(Dll()) << "cannot load " << QZ_LOGIN_DLL;
  FARPROC byName = GetProcAddress(Dll().get(), "ActiveLogin");
  FARPROC byOrdinal = GetProcAddress(Dll().get(), MAKEINTRESOURCEA(1));
  EXPECT_NE(byName, nullptr);
  EXPECT_EQ(byName, byOrdinal);
  EXPECT_EQ(GetProcAddress(Dll().get(), "ActiveLogin@0"), nullptr) << "decorated duplicate export";
  EXPECT_EQ(GetProcAddress(Dll().get(), "_ActiveLogin@0"), nullptr) << "decorated duplicate export";
}

TEST(LoginExport, VersionRecord) {
  const std::string path = ToWindowsPath(QZ_LOGIN_DLL);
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
  RunDialog(Entry(), [&](HWND dlg) {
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

    EditBoxes edits = FindEdits(dlg);
    ASSERT_NE(edits.user, nullptr);
    ASSERT_NE(edits.password, nullptr);
    for (HWND e : {edits.user, edits.password}) {
      RECT r = ChildBounds(e);
      EXPECT_EQ(r.right - r.left, 188);
      EXPECT_EQ(r.bottom - r.top, 21);
      EXPECT_TRUE(GetWindowLongA(e, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << "sunken edit border";
    }
    EXPECT_EQ(SendMessageA(edits.user, EM_GETLIMITTEXT, 0, 0), 20);
    EXPECT_EQ(SendMessageA(edits.password, EM_GETLIMITTEXT, 0, 0), 16);
    EXPECT_EQ(SendMessageA(edits.user, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(SendMessageA(edits.password, EM_GETPASSWORDCHAR, 0, 0), '*');

    HWND focus = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (focus = FocusOfThread(caller)) == edits.user; })) << "focus is on " << focus;
  });
  EXPECT_EQ(GetActiveWindow(), nullptr) << "a host without windows gets none made active";
}

// The calling thread's windows: the visible enabled ones are disabled for the dialog's
// life and enabled again afterwards, with activation given back; others are left alone.
TEST(LoginDialog, HostWindowsDisabledThenGivenBack) {
  ASSERT_TRUE(Entry());
  HostWindow active(RECT{10, 10, 210, 110}, RGB(200, 200, 255));
  HostWindow alreadyDisabled(RECT{220, 10, 420, 110}, RGB(200, 255, 200));
  HostWindow hidden(RECT{430, 10, 630, 110}, RGB(255, 200, 200));
  EnableWindow(alreadyDisabled.get(), FALSE);
  ShowWindow(hidden.get(), SW_HIDE);
  SetForegroundWindow(active.get());
  SetActiveWindow(active.get());
  ASSERT_EQ(GetActiveWindow(), active.get());

  bool seen = false;
  RunDialog(Entry(), [&](HWND dlg) {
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
  HostWindow active(RECT{10, 10, 210, 110}, RGB(200, 200, 255));
  SetForegroundWindow(active.get());
  SetActiveWindow(active.get());
  ASSERT_EQ(GetActiveWindow(), active.get());

  HWND other = nullptr;
  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    HostWindow elsewhere(RECT{600, 10, 800, 110}, RGB(255, 255, 200));
    other = elsewhere.get();
    SetForegroundWindow(elsewhere.get());
    // This thread pumps its own window's messages while it waits for the dialog to go.
    EXPECT_TRUE(WaitFor([&] {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      return !IsWindowVisible(dlg);
    })) << "another window in front did not end the dialog";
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
    RunDialog(r.entry, [&](HWND dlg) {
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
  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    classNames = LibraryClasses(caller);
    EditBoxes edits = FindEdits(dlg);
    ASSERT_NE(edits.user, nullptr);
    const DWORD owner = GetWindowThreadProcessId(dlg, nullptr);
    ASSERT_TRUE(WaitFor([&] { return FocusOfThread(owner) == edits.user; }))
        << "the user-name box never got the focus";
    TypeText(L"abcd");
    WaitFor([&] { return (typed = WindowTextA(edits.user)) == "abcd"; });
    SendMessageA(edits.password, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("secret1"));
  });
  EXPECT_EQ(typed, "abcd") << "typing into the first dialog";
  EXPECT_FALSE(classNames.empty()) << "the dialog's window class was not found";

  for (const std::string& name : classNames) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    EXPECT_FALSE(GetClassInfoExA(Dll().get(), name.c_str(), &wc))
        << "window class " << name << " still registered after the call";
  }

  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    EditBoxes edits = FindEdits(dlg);
    ASSERT_NE(edits.user, nullptr);
    EXPECT_EQ(WindowTextA(edits.user), "");
    EXPECT_EQ(WindowTextA(edits.password), "");
  });
}

// An image of the login window's artwork, straight RGBA, as the buttons are given it.
struct Artwork {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

Artwork LoadArtwork(const char* file) {
  Artwork art;
  std::ifstream in(ToWindowsPath(std::string(QZ_ASSETS_DIR) + "/" + file), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pngimage::TPNGObject png;
  png.LoadFromBytes(bytes);
  art.width = png.Width();
  art.height = png.Height();
  art.rgba = png.ToRGBA8();
  return art;
}

// Every fully opaque pixel of `art`, drawn with its top-left at client (left, top), is on
// the screen exactly, except in image columns [skipFrom, skipTo) where a caption may lie.
::testing::AssertionResult ImageShownAt(const ScreenShot& shot, const Artwork& art, int left, int top,
                                        int skipFrom = 0, int skipTo = 0) {
  int compared = 0, wrong = 0;
  std::string first;
  for (int y = 0; y < art.height; ++y)
    for (int x = 0; x < art.width; ++x) {
      const uint8_t* p = &art.rgba[(static_cast<size_t>(y) * art.width + x) * 4];
      if (p[3] != 255 || (x >= skipFrom && x < skipTo)) continue;
      ++compared;
      COLORREF seen = shot.ColorAt(left + x, top + y);
      if (seen != RGB(p[0], p[1], p[2]) && wrong++ == 0)
        first = "image (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + ColorText(seen) +
                ", drawn " + ColorText(RGB(p[0], p[1], p[2]));
    }
  if (compared > 0 && wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " of " << compared << " opaque pixels differ; first: " << first;
}

::testing::AssertionResult ImageBecomes(HWND dlg, const Artwork& art, int left, int top, int skipFrom = 0,
                                        int skipTo = 0) {
  ::testing::AssertionResult last = ::testing::AssertionFailure();
  WaitFor([&] { return bool(last = ImageShownAt(TakeClientShot(dlg), art, left, top, skipFrom, skipTo)); }, 5000);
  return last;
}

// Client points of the three image buttons: where the image's top-left corner is drawn,
// and a point on the button beside its image, where the pointer hides no pixel we read.
struct ButtonSpot {
  const char* name;
  int imageLeft, imageTop;
  int pointerX, pointerY;
  const char* normal;
  const char* over;
  int skipFrom, skipTo;  // caption columns of the image
};
const ButtonSpot kButtons[] = {
    {"close cross", 293 + 3, 5 + 2, 293 + 1, 5 + 1, "close_normal.png", "close_over.png", 0, 0},
    {"login button", 79 + 2, 138 + 0, 79 + 1, 138 + 1, "pill_normal.png", "pill_over.png", 14, 68},
    {"exit button", 167 + 2, 138 + 0, 167 + 1, 138 + 1, "pill_normal.png", "pill_over.png", 14, 68},
};
constexpr int kRestX = 150, kRestY = 125;  // a point over no control

// The window as painted on the screen: the background's bands, frame and panel, and the
// buttons' images, read back from the screen (exact on a 24-bit display).
TEST(LoginDialog, PaintedBackgroundAndButtons) {
  ASSERT_TRUE(Entry());
  RunDialog(Entry(), [&](HWND dlg) {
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
    for (const ButtonSpot& b : kButtons)
      EXPECT_TRUE(ImageBecomes(dlg, LoadArtwork(b.normal), b.imageLeft, b.imageTop, b.skipFrom, b.skipTo))
          << b.name;
  });
}

// Real pointer movement over each image button shows its "over" image; moving away
// brings the normal one back.
TEST(LoginDialog, HoverLookThroughRealMouse) {
  ASSERT_TRUE(Entry());
  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    for (const ButtonSpot& b : kButtons) {
      SCOPED_TRACE(b.name);
      const Artwork normal = LoadArtwork(b.normal), over = LoadArtwork(b.over);
      MoveMouseTo(dlg, kRestX, kRestY);
      EXPECT_TRUE(ImageBecomes(dlg, normal, b.imageLeft, b.imageTop, b.skipFrom, b.skipTo)) << "at rest";
      MoveMouseTo(dlg, b.pointerX, b.pointerY);
      EXPECT_TRUE(ImageBecomes(dlg, over, b.imageLeft, b.imageTop, b.skipFrom, b.skipTo)) << "pointer over it";
      MoveMouseTo(dlg, kRestX, kRestY);
      EXPECT_TRUE(ImageBecomes(dlg, normal, b.imageLeft, b.imageTop, b.skipFrom, b.skipTo)) << "pointer gone";
    }
  });
}

// The pointer over each part of the window: the hand over the two captioned buttons, the
// text pointer over the boxes, the arrow everywhere else (the links and the cross too).
TEST(LoginDialog, PointerShapes) {
  ASSERT_TRUE(Entry());
  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    struct Spot {
      const char* what;
      int x, y;
      LPCSTR cursor;
    };
    const Spot spots[] = {
        {"login button", 79 + 43, 138 + 14, IDC_HAND}, {"exit button", 167 + 43, 138 + 14, IDC_HAND},
        {"user-name box", 63 + 90, 53 + 10, IDC_IBEAM}, {"password box", 63 + 90, 85 + 10, IDC_IBEAM},
        {"background", kRestX, kRestY, IDC_ARROW},      {"registration link", 258 + 20, 56 + 6, IDC_ARROW},
        {"close cross", 293 + 8, 5 + 8, IDC_ARROW},     {"title band", 150, 15, IDC_ARROW},
    };
    for (const Spot& s : spots) {
      const HCURSOR want = LoadCursorA(nullptr, s.cursor);
      MoveMouseTo(dlg, s.x, s.y);
      HCURSOR seen = nullptr;
      EXPECT_TRUE(WaitFor([&] {
        CURSORINFO ci{};
        ci.cbSize = sizeof ci;
        return GetCursorInfo(&ci) && (seen = ci.hCursor) == want;
      }, 5000))
          << s.what << ": cursor " << seen;
    }
  });
}

// Tab and Shift+Tab move the focus between the two boxes, and only between them.
TEST(LoginDialog, TabMovesBetweenTheBoxes) {
  ASSERT_TRUE(Entry());
  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    const DWORD owner = GetWindowThreadProcessId(dlg, nullptr);
    EditBoxes edits = FindEdits(dlg);
    ASSERT_NE(edits.password, nullptr);
    auto focusIs = [&](HWND want) { return WaitFor([&] { return FocusOfThread(owner) == want; }); };
    ASSERT_TRUE(focusIs(edits.user));
    PressChord({VK_TAB});
    EXPECT_TRUE(focusIs(edits.password)) << "Tab";
    PressChord({VK_TAB});
    EXPECT_TRUE(focusIs(edits.user)) << "Tab from the last box cycles";
    PressChord({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(focusIs(edits.password)) << "Shift+Tab";
  });
}

// A window of the host lies under the dialog, filled with a colour the artwork never
// uses: not one pixel of it may show through the 320 x 180 rectangle, and no click
// may fall through.
TEST(LoginDialog, NoPartIsTransparent) {
  ASSERT_TRUE(Entry());
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const COLORREF under = RGB(0, 255, 0);
  HostWindow below(RECT{0, 0, sw, sh}, under);
  RunDialog(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    MoveMouseTo(dlg, kRestX, kRestY);
    ASSERT_TRUE(PixelBecomes(dlg, 100, 15, RGB(0, 0, 0)));
    ASSERT_TRUE(ImageBecomes(dlg, LoadArtwork("close_normal.png"), 296, 7)) << "not fully painted";
    const ScreenShot shot = TakeClientShot(dlg);
    ASSERT_EQ(shot.Width(), 320);
    ASSERT_EQ(shot.Height(), 180);
    int showing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x)
        if (shot.ColorAt(x, y) == under && showing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(showing, 0) << "first at client (" << firstX << ", " << firstY << ")";
    RECT c = ClientRectOnScreen(dlg);
    for (int y = 1; y < 180; y += 22)
      for (int x = 1; x < 320; x += 26) {
        POINT p{c.left + x, c.top + y};
        HWND hit = WindowFromPoint(p);
        EXPECT_TRUE(hit == dlg || GetAncestor(hit, GA_ROOT) == dlg) << "at client (" << x << ", " << y << ")";
      }
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Watchdog dog(240000, "login dialog test");
  return RUN_ALL_TESTS();
}
