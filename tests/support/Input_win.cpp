// Real input through SendInput: keys, Unicode characters, absolute pointer moves and
// clicks; the focus and the foreground window.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "WinHarness.h"

namespace qztest {

namespace {
void Send(std::vector<INPUT> inputs) {
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD vk, WORD scan, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = flags;
  return in;
}

// Key input for a window of this thread is in its queue before SendInput returns: handle
// it now, one event at a time, so nothing else (a late focus change) comes between two
// keys. With the focus on another thread this finds nothing to do.
void SettleKeys() {
  WaitUntil(
      [] {
        MSG m;
        return !PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
      },
      2000);
}

void SendKey(INPUT in) {
  Send({in});
  SettleKeys();
}

INPUT MouseInput(LONG dx, LONG dy, DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

// Where the last move went, in normalised units: button events repeat it, since under
// Wine a button event without a position may land where an older move report said.
std::atomic<LONG> g_lastDx{0}, g_lastDy{0};

bool CursorAt(POINT want) {
  POINT now{};
  return GetCursorPos(&now) && now.x == want.x && now.y == want.y;
}
}  // namespace

void Key(WORD vk, bool up) { SendKey(KeyInput(vk, 0, up ? KEYEVENTF_KEYUP : 0)); }

void PressChord(std::initializer_list<WORD> keys) {
  // One SendInput call for the whole chord: sent apart, the modifier may no longer count
  // as held when a window of another thread handles the key under Wine.
  std::vector<INPUT> inputs;
  for (WORD vk : keys) inputs.push_back(KeyInput(vk, 0, 0));
  for (auto k = keys.end(); k != keys.begin();) inputs.push_back(KeyInput(*--k, 0, KEYEVENTF_KEYUP));
  Send(inputs);
  SettleKeys();
}

void PressKey(WORD vk, bool ctrl) {
  if (ctrl)
    PressChord({VK_CONTROL, vk});
  else
    PressChord({vk});
}

void TypeText(const std::wstring& text) {
  for (wchar_t ch : text) {
    Send({KeyInput(0, ch, KEYEVENTF_UNICODE), KeyInput(0, ch, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)});
    SettleKeys();
  }
}

bool MoveMouseTo(POINT target) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  LONG dx = static_cast<LONG>(static_cast<long long>(target.x) * 65535 / (w - 1));
  LONG dy = static_cast<LONG>(static_cast<long long>(target.y) * 65535 / (h - 1));
  for (int attempt = 0; attempt < 6; ++attempt) {
    Send({MouseInput(dx, dy, 0)});
    g_lastDx = dx;
    g_lastDy = dy;
    if (WaitUntil([&] { return CursorAt(target); }, 1000)) {
      // Let the move message itself be handled.
      WaitUntil([] { return false; }, 30);
      return true;
    }
    // One pixel off is truncation: nudge. Farther off is a stale pointer report under
    // Wine: send the same move again.
    POINT now{};
    GetCursorPos(&now);
    if (std::abs(now.x - target.x) <= 2 && std::abs(now.y - target.y) <= 2) {
      dx += now.x < target.x ? 1 : now.x > target.x ? -1 : 0;
      dy += now.y < target.y ? 1 : now.y > target.y ? -1 : 0;
    }
  }
  return false;
}

bool MoveMouseTo(HWND hwnd, int x, int y) {
  POINT target{x, y};
  ClientToScreen(hwnd, &target);
  return MoveMouseTo(target);
}

void MouseButtons(std::initializer_list<DWORD> buttonFlags) {
  std::vector<INPUT> inputs;
  for (DWORD flag : buttonFlags) inputs.push_back(MouseInput(g_lastDx, g_lastDy, flag));
  Send(inputs);
}

bool ClickAt(HWND hwnd, int x, int y) {
  const bool exact = MoveMouseTo(hwnd, x, y);
  MouseButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  return exact;
}

bool SetClipboardTextA(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (memory) {
    if (void* p = GlobalLock(memory)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(memory);
      // The clipboard owns the memory once SetClipboardData succeeds.
      ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    if (!ok) GlobalFree(memory);
  }
  CloseClipboard();
  return ok;
}

bool BringToFront(HWND hwnd, DWORD timeoutMs) {
  SetForegroundWindow(hwnd);
  return WaitUntil([&] { return GetForegroundWindow() == hwnd; }, timeoutMs);
}

HWND FocusOfThread(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace qztest
