// Finding the dialog, its boxes and its message boxes; a plain window of the test's own.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "UiTestHost.h"

namespace qztest {

// Unset or empty QZ_EXPECT_CODEPAGE gives 936; text without leading digits gives 0, because
// strtoul returns 0 then.
UINT ExpectedCodePage() {
  const char* named = std::getenv("QZ_EXPECT_CODEPAGE");
  return named && *named ? static_cast<UINT>(std::strtoul(named, nullptr, 10)) : 936u;
}

// At most 511 bytes come back, and a failed read and an empty title both give "". GetWindowTextA
// sends WM_GETTEXT to other threads' windows, so it can block where TitleWithoutMessage would not.
std::string WindowTextA(HWND hwnd) {
  char buf[512] = {};
  int n = GetWindowTextA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::wstring WindowTextW(HWND hwnd) {
  wchar_t buf[512] = {};
  int n = GetWindowTextW(hwnd, buf, 512);
  return std::wstring(buf, n > 0 ? n : 0);
}

std::string ClassNameOf(HWND hwnd) {
  char buf[256] = {};
  int n = GetClassNameA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

namespace {
struct LoginSearch {
  HWND found = nullptr;
};

// The title as the user reads it, read without a message: GetWindowText sends WM_GETTEXT
// to a window of another thread, and that thread may be waiting for ours.
std::wstring TitleWithoutMessage(HWND hwnd) {
  wchar_t wide[128] = {};
  InternalGetWindowText(hwnd, wide, 128);
  return wide;
}

// Only visible top-level windows with the caption count; returning FALSE stops the enumeration, so
// the first match wins.
BOOL CALLBACK LoginCandidate(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<LoginSearch*>(lp);
  if (IsWindowVisible(hwnd) && GetParent(hwnd) == nullptr && TitleWithoutMessage(hwnd) == zh::kLoginCaption) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Walks the whole owner chain, so a box owned by a window that the owner itself owns also counts.
bool OwnedBy(HWND hwnd, HWND owner) {
  for (HWND up = GetWindow(hwnd, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
    if (up == owner) return true;
  return false;
}

struct BoxSearch {
  HWND owner;
  HWND found = nullptr;
};

// Any visible window of the system dialog class "#32770" in the owner chain matches, not only
// message boxes; the first one found wins.
BOOL CALLBACK BoxCandidate(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<BoxSearch*>(lp);
  if (IsWindowVisible(hwnd) && ClassNameOf(hwnd) == "#32770" && OwnedBy(hwnd, search->owner)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// EnumChildWindows also visits grandchildren, so nested edits are collected too; the class name is
// compared without regard to case.
BOOL CALLBACK CollectEdit(HWND hwnd, LPARAM lp) {
  if (IsWindowVisible(hwnd) && lstrcmpiA(ClassNameOf(hwnd).c_str(), "Edit") == 0)
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}
}  // namespace

// A thread id of 0 searches every top-level window; any other id searches only that thread's
// windows.
HWND FindLoginDialog(DWORD threadId) {
  LoginSearch search;
  if (threadId)
    EnumThreadWindows(threadId, LoginCandidate, reinterpret_cast<LPARAM>(&search));
  else
    EnumWindows(LoginCandidate, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindOwnedMessageBox(HWND owner) {
  if (!owner) return nullptr;
  BoxSearch search{owner};
  EnumWindows(BoxCandidate, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Each poll stores its find in box, and WaitUntil checks once more at the deadline, so box is null
// exactly when that last search found nothing.
HWND WaitForOwnedMessageBox(HWND owner, DWORD timeoutMs) {
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindOwnedMessageBox(owner)) != nullptr; }, timeoutMs);
  return box;
}

// When there is no control with ID 0xFFFF, nothing is copied and the text is "".
std::wstring MessageBoxText(HWND box) {
  wchar_t buf[1024] = {};
  UINT n = GetDlgItemTextW(box, 0xFFFF, buf, 1024);
  return std::wstring(buf, n);
}

// Posted, not sent, so this thread never waits on the box's thread; a box that is only hidden
// counts as dismissed.
bool DismissMessageBox(HWND box, DWORD timeoutMs) {
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  return WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, timeoutMs);
}

RECT BoundsInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Index 0 is the edit highest on screen. std::sort is not stable, so edits with equal tops come in
// no fixed order. An out-of-range index gives null.
HWND EditBox(HWND dialog, int index) {
  std::vector<HWND> edits;
  EnumChildWindows(dialog, CollectEdit, reinterpret_cast<LPARAM>(&edits));
  std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return index >= 0 && index < static_cast<int>(edits.size()) ? edits[index] : nullptr;
}

// SendMessageA blocks until the edit's thread handles WM_GETTEXT, and at most 255 bytes come back.
std::string EditTextA(HWND edit) {
  char buf[256] = {};
  LRESULT n = SendMessageA(edit, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// The class is registered once per process by the static initializer. A failed registration is not
// checked and shows only as a null window.
UniqueWindow CreatePlainWindow(const std::wstring& title, int x, int y, int w, int h) {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QzTestPlainWindow";
    return RegisterClassW(&wc);
  }();
  (void)atom;
  HWND hwnd = CreateWindowExW(0, L"QzTestPlainWindow", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              x, y, w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return UniqueWindow(hwnd);
}

// Each byte is widened on its own, with no code-page conversion, so only ASCII titles come through
// unchanged.
UniqueWindow CreatePlainWindow(const std::string& title, int x, int y, int w, int h) {
  return CreatePlainWindow(std::wstring(title.begin(), title.end()), x, y, w, h);
}

namespace {
// The fill colour is the window's user data; the background is erased with it.
LRESULT CALLBACK FilledProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // wp is the device context. Returning 1 marks the background as erased, and the class has no
  // background brush, so this is its only fill.
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    UniqueGdiObject brush(CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))));
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(brush.get()));
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
}  // namespace

// The colour is stored before ShowWindow because the first erase reads it from the user data.
UniqueWindow CreateFilledPopup(const RECT& b, COLORREF fill, DWORD exStyle) {
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FilledProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "QzTestFilledPopup";
    return RegisterClassA(&wc);
  }();
  (void)atom;
  UniqueWindow hwnd(CreateWindowExA(exStyle, "QzTestFilledPopup", "qz test host", WS_POPUP, b.left, b.top,
                                    b.right - b.left, b.bottom - b.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                                    nullptr));
  if (hwnd) {
    SetWindowLongPtrA(hwnd.get(), GWLP_USERDATA, static_cast<LONG_PTR>(fill));
    ShowWindow(hwnd.get(), SW_SHOW);
    UpdateWindow(hwnd.get());
  }
  return hwnd;
}

}  // namespace qztest
