// Real input through SendInput: keys, Unicode characters, absolute pointer moves and clicks.
#include <vector>

#include "UiTestHost.h"

namespace qztest {

namespace {
INPUT KeyInput(WORD vk, WORD scan, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = flags;
  return in;
}

void Send(std::vector<INPUT>& inputs) {
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Normalised absolute coordinate for a screen pixel, as the primary screen maps it.
LONG Normalise(int v, int extent) { return static_cast<LONG>(static_cast<long long>(v) * 65535 / (extent - 1)); }

INPUT MouseInput(LONG dx, LONG dy, DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return in;
}

bool CursorAt(POINT want) {
  POINT now{};
  return GetCursorPos(&now) && now.x == want.x && now.y == want.y;
}

bool MoveScreen(POINT target, LONG* dxOut, LONG* dyOut) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  LONG dx = Normalise(target.x, w), dy = Normalise(target.y, h);
  // Truncation can land one pixel short near the origin: nudge up until exact.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<INPUT> move{MouseInput(dx, dy, MOUSEEVENTF_MOVE)};
    Send(move);
    if (WaitUntil([&] { return CursorAt(target); }, 1000)) {
      *dxOut = dx;
      *dyOut = dy;
      return true;
    }
    POINT now{};
    GetCursorPos(&now);
    if (now.x < target.x) ++dx;
    if (now.x > target.x) --dx;
    if (now.y < target.y) ++dy;
    if (now.y > target.y) --dy;
  }
  *dxOut = dx;
  *dyOut = dy;
  return false;
}
}  // namespace

void PressKey(WORD vk, bool ctrl) {
  std::vector<INPUT> inputs;
  if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, 0, 0));
  inputs.push_back(KeyInput(vk, 0, 0));
  inputs.push_back(KeyInput(vk, 0, KEYEVENTF_KEYUP));
  if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, 0, KEYEVENTF_KEYUP));
  Send(inputs);
}

void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t ch : text) {
    inputs.push_back(KeyInput(0, ch, KEYEVENTF_UNICODE));
    inputs.push_back(KeyInput(0, ch, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
  }
  Send(inputs);
}

bool MoveMouseTo(HWND hwnd, int x, int y) {
  POINT target{x, y};
  ClientToScreen(hwnd, &target);
  LONG dx, dy;
  return MoveScreen(target, &dx, &dy);
}

bool ClickAt(HWND hwnd, int x, int y) {
  POINT target{x, y};
  ClientToScreen(hwnd, &target);
  LONG dx, dy;
  bool exact = MoveScreen(target, &dx, &dy);
  std::vector<INPUT> click{MouseInput(dx, dy, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN),
                           MouseInput(dx, dy, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP)};
  Send(click);
  return exact;
}

bool SetClipboardTextA(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (memory) {
    if (void* p = GlobalLock(memory)) {
      memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(memory);
      // The clipboard owns the memory once SetClipboardData succeeds.
      ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    if (!ok) GlobalFree(memory);
  }
  CloseClipboard();
  return ok;
}

}  // namespace qztest
