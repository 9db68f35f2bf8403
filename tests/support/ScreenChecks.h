// Checks of what the screen shows, for gtest: a pixel, the pointer's shape, a stored
// picture drawn at a place. Each waits until it holds (the window paints on its own
// thread) and says what it saw when it does not. Windows-only; links the image codec.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WinHarness.h"

namespace qztest {

// Each channel within `tolerance`.
bool SameColor(COLORREF a, COLORREF b, int tolerance = 0);

// The client pixel (x, y) of `hwnd` comes to match `want` within 5 s.
::testing::AssertionResult PixelBecomes(HWND hwnd, int x, int y, COLORREF want, int tolerance = 0);

// The pointer comes to show the system cursor `id` (IDC_HAND, ...) within 5 s.
::testing::AssertionResult CursorBecomes(LPCSTR id);

// A picture as straight RGBA rows.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The whole of a file (a Unix path as CMake writes it, or a Windows one); empty if unreadable.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// A PNG file decoded; empty when it cannot be read.
Picture LoadPicture(const std::string& path);

// Every fully opaque pixel of `picture`, drawn with its top-left at (left, top) of `shot`,
// is there exactly, except in the picture's columns [skipFrom, skipTo) (where a caption
// may lie over it).
::testing::AssertionResult PictureShownAt(const ScreenShot& shot, const Picture& picture, int left, int top,
                                          int skipFrom = 0, int skipTo = 0);
// The same on `hwnd`'s client area, waited for up to 5 s.
::testing::AssertionResult PictureBecomes(HWND hwnd, const Picture& picture, int left, int top, int skipFrom = 0,
                                          int skipTo = 0);

// Nothing of a window lying under `window` (filled with `under`) shows through it: no pixel
// of `shot`, its client area, has that colour, and a click at each point of a grid of the
// client area (from (first, first), every `stepX` across and `stepY` down) lands on `window`
// or on a window inside it.
::testing::AssertionResult NothingShowsThrough(HWND window, const ScreenShot& shot, COLORREF under, int first,
                                               int stepX, int stepY);

}  // namespace qztest
