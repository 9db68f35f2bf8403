// Caps Lock and the tooltip balloons of a thread, as a user sees them: the key pressed, the
// tooltip windows found, a balloon told shown on the screen. Windows-only.
#pragma once

#include <windows.h>

#include <vector>

namespace qztest {

bool CapsLockOn();
// Turns Caps Lock on or off with its key, as a user does; false when it did not follow.
bool SetCapsLock(bool on);

// The tooltip windows of a thread (a balloon is one), shown or not.
std::vector<HWND> TooltipsOf(DWORD thread);
// The first visible one; null when none shows.
HWND ShownTooltip(DWORD thread);

// The balloon as the user sees it: the window at its middle, and most of its rectangle on the
// screen in the tooltip colour (under Wine a topmost window can come over it for a moment
// after it shows, until the balloon raises itself again).
bool BalloonOnScreen(HWND tip);

}  // namespace qztest
