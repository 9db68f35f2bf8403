/*
 * Turns Caps Lock on and off through the real key and finds a thread's tooltip windows by their
 * class name. It then judges whether a balloon can really be seen: the balloon's window must be
 * the one at its middle, and more than half of a screenshot of it must be in the tooltip
 * background colour. ShownTooltip builds on TooltipsOf, and BalloonOnScreen builds on InfoPixels.
 */
#include "CapsLockBalloon_win.h"

#include "UiTestHost.h"
#include "WinHarness.h"

namespace qztest {

namespace {
BOOL CALLBACK CollectTooltip(HWND w, LPARAM list) {
  if (ClassNameOf(w) == "tooltips_class32") reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
  return TRUE;
}

// How many pixels of a screen rectangle have the tooltip colour.
int InfoPixels(const RECT& r) {
  const ScreenShot shot = ScreenShot::Take(r);
  int n = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) n += shot.ColorAt(x, y) == GetSysColor(COLOR_INFOBK);
  return n;
}
}  // namespace

// The low bit of GetKeyState is the toggle state of the key, not whether it is held down.
bool CapsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

bool SetCapsLock(bool on) {
  if (CapsLockOn() != on) PressKey(VK_CAPITAL);
  return WaitUntil([&] { return CapsLockOn() == on; }, 5000);
}

std::vector<HWND> TooltipsOf(DWORD thread) {
  std::vector<HWND> found;
  EnumThreadWindows(thread, &CollectTooltip, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND ShownTooltip(DWORD thread) {
  for (HWND w : TooltipsOf(thread))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

bool BalloonOnScreen(HWND tip) {
  RECT r{};
  if (!tip || !GetWindowRect(tip, &r)) return false;
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // "Most" means more than half: a 100×40 balloon needs over 2000 pixels in COLOR_INFOBK.
  return WindowFromPoint(middle) == tip && InfoPixels(r) * 2 > (r.right - r.left) * (r.bottom - r.top);
}

}  // namespace qztest
