// Pixels, the pointer and pictures as gtest results.
#include "ScreenChecks.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "image/PngImage.h"
#include "UiTestHost.h"

namespace qztest {

// Each channel is compared on its own. For example, (10, 20, 30) and (12, 20, 30) match with
// tolerance 2 but not with tolerance 1.
bool SameColor(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

::testing::AssertionResult PixelBecomes(HWND hwnd, int x, int y, COLORREF want, int tolerance) {
  COLORREF seen = 0;
  // `seen` is refreshed on every poll, so a failure reports the last colour read.
  if (WaitFor([&] { return SameColor(seen = ClientPixel(hwnd, x, y), want, tolerance); }, 5000))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ColorText(seen) << ", expected "
                                       << ColorText(want) << " +-" << tolerance;
}

::testing::AssertionResult CursorBecomes(LPCSTR id) {
  // Shared system cursors are compared by handle with what GetCursorInfo reports.
  const HCURSOR want = LoadCursorA(nullptr, id);
  HCURSOR seen = nullptr;
  if (WaitFor(
          [&] {
            CURSORINFO ci{};
            ci.cbSize = sizeof ci;
            // `seen` changes only when GetCursorInfo succeeds, because of the short-circuit.
            return GetCursorInfo(&ci) && (seen = ci.hCursor) == want;
          },
          5000))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor " << seen;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(ToWindowsPath(path), std::ios::binary);
  // An unreadable file leaves the stream failed, so the iterator pair yields an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Picture LoadPicture(const std::string& path) {
  pngimage::TPNGObject png;
  png.LoadFromBytes(ReadFileBytes(path));
  return Picture{png.Width(), png.Height(), png.ToRGBA8()};
}

::testing::AssertionResult PictureShownAt(const ScreenShot& shot, const Picture& picture, int left, int top,
                                          int skipFrom, int skipTo) {
  int compared = 0, wrong = 0;
  std::string first;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.At(x, y);
      // Only fully opaque pixels count. The skipped columns are picture columns, not shot columns.
      if (p[3] != 255 || (x >= skipFrom && x < skipTo)) continue;
      ++compared;
      const int sx = left + x, sy = top + y;
      // A point outside the shot reads as CLR_INVALID, which never equals an RGB value, so it
      // counts as wrong.
      const COLORREF seen =
          sx >= 0 && sy >= 0 && sx < shot.Width() && sy < shot.Height() ? shot.ColorAt(sx, sy) : CLR_INVALID;
      // The post-increment test records the text of the first mismatch only.
      if (seen != RGB(p[0], p[1], p[2]) && wrong++ == 0)
        first = "picture (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + ColorText(seen) +
                ", drawn " + ColorText(RGB(p[0], p[1], p[2]));
    }
  // A picture with no compared pixel, for example fully transparent or fully skipped, fails rather
  // than passing.
  if (compared > 0 && wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " of " << compared << " opaque pixels differ; first: " << first;
}

::testing::AssertionResult PictureBecomes(HWND hwnd, const Picture& picture, int left, int top, int skipFrom,
                                          int skipTo) {
  ::testing::AssertionResult last = ::testing::AssertionFailure();
  // Each poll takes a fresh shot. The last result is kept, so a timeout reports the final shot's
  // mismatch.
  WaitFor([&] { return bool(last = PictureShownAt(TakeClientShot(hwnd), picture, left, top, skipFrom, skipTo)); },
          5000);
  return last;
}

::testing::AssertionResult NothingShowsThrough(HWND window, const ScreenShot& shot, COLORREF under, int first,
                                               int stepX, int stepY) {
  // A step of zero or less would keep the grid loops below from ever finishing.
  if (stepX <= 0 || stepY <= 0) return ::testing::AssertionFailure() << "the click grid needs positive steps";
  int showing = 0, firstX = -1, firstY = -1;
  // Counts pixels exactly equal to `under` and remembers the first one.
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (shot.ColorAt(x, y) == under && showing++ == 0) firstX = x, firstY = y;
  std::string fallThrough;
  const RECT c = ClientRectOnScreen(window);
  // Grid points are client coordinates, offset by the client area's screen origin for the hit
  // test.
  for (int y = first; y < shot.Height(); y += stepY)
    for (int x = first; x < shot.Width(); x += stepX) {
      const HWND hit = WindowFromPoint(POINT{c.left + x, c.top + y});
      // Child windows pass through their root. A point over no window (null hit) counts as falling
      // through.
      if (hit != window && GetAncestor(hit, GA_ROOT) != window)
        fallThrough += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  if (showing == 0 && fallThrough.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (showing != 0)
    failure << showing << " pixels show what lies under the window, the first at client (" << firstX << ", " << firstY
            << ")";
  // Both kinds of failure can appear in the one message, joined by a semicolon.
  if (!fallThrough.empty()) failure << (showing != 0 ? "; " : "") << "clicks fall through at client" << fallThrough;
  return failure;
}

}  // namespace qztest
