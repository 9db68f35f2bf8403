// The login dialog on screens of other resolutions: the layout, the background and the
// image buttons grow together, and at 96 dpi the window is pixel for pixel what it was.
// The program runs once per resolution, each time in a Wine prefix of its own;
// --expect-dpi=N names the resolution that prefix was made for.
//
// Environment: QZ_SCALE_SHOTS=<folder> saves the dialog at rest as dialog-<dpi>dpi.bmp;
// QZ_WRITE_GOLDEN=1 writes the reference picture of the prefix's resolution (96, 144, 192)
// instead of comparing with it, taken in an aware host; QZ_TEST_HOST=unaware calls the
// library from a thread set unaware, as an undeclared program's threads are (the
// measurements of the test itself are made per-monitor aware either way).
#include <windows.h>

#include <commctrl.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Accessibility.h"
#include "CapsLockBalloon_win.h"
#include "DpiAwareness.h"
#include "FakeCompanion.h"
#include "ScreenChecks.h"
#include "TestPng.h"
#include "TestTime.h"
#include "UiTestHost.h"

using namespace qztest;

namespace {

int g_expected_dpi = 0;

LoginLibrary& Dll() {
  static LoginLibrary lib;
  return lib;
}

LoginLibrary::ActiveLoginFn Entry() { return Dll().ActiveLogin(); }

// The window's scaling rules on this screen: the window font (Tahoma, 8 points) made for
// the screen's resolution, and every position and size multiplied by its text height / 13.
struct Scale {
  int dpi = 96;
  int num = 1, den = 1;
  // A design position or size, as the layout scales it.
  int Size(int v) const { return MulDiv(v, num, den); }
  // Where the centre of design pixel v lands.
  int At(int v) const { return ((2 * v + 1) * num) / (2 * den); }
  bool Unscaled() const { return num == den; }
};

// The same rules for a screen of `dpi` (0: this screen's), measured as a per-monitor aware
// program measures, whatever the thread's own awareness.
Scale ScaleAt(int dpi) {
  Scale s;
  PerMonitorScope aware;
  ScreenDc screen;
  s.dpi = dpi > 0 ? dpi : GetDeviceCaps(screen.get(), LOGPIXELSY);
  LOGFONTA lf{};
  lf.lfHeight = MulDiv(-11, s.dpi, 96);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Tahoma");
  UniqueGdiObject font(CreateFontIndirectA(&lf));
  TEXTMETRICA tm{};
  {
    const base::SelectScope select(screen.get(), font.get());
    GetTextMetricsA(screen.get(), &tm);
  }
  if (tm.tmHeight != 13) s.num = tm.tmHeight, s.den = 13;
  return s;
}

const Scale& Screen() {
  static const Scale s = ScaleAt(0);
  return s;
}

std::string Describe(const Scale& s) {
  return std::to_string(s.dpi) + " dpi, layout x" + std::to_string(s.num) + "/" + std::to_string(s.den);
}

// A rectangle in client coordinates (right and bottom exclusive).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  RECT Rect() const { return RECT{left, top, right, bottom}; }
};

std::string Text(const Box& b) {
  return "[" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - [" + std::to_string(b.right) + ", " +
         std::to_string(b.bottom) + ")";
}

// One image button of the window: its name, its design bounds and picture size, and where
// the picture goes in the bounds by the buttons' own arithmetic.
struct ButtonPlace {
  const char* name;
  const wchar_t* control;
  int left, top, width, height;  // design
  int imageWidth, imageHeight;   // the 100 % picture
  bool captioned;                // image at the top, centred across; else centred both ways

  // Where the scaled layout puts the button.
  Box Bounds(const Scale& s) const {
    return Box{s.Size(left), s.Size(top), s.Size(left) + s.Size(width), s.Size(top) + s.Size(height)};
  }
  // Where the scaled picture goes in the button's `bounds`.
  Box Image(const Scale& s, const Box& bounds) const {
    const RECT r = ButtonImagePlace(bounds.Rect(), SIZE{s.Size(imageWidth), s.Size(imageHeight)}, captioned);
    return Box{r.left, r.top, r.right, r.bottom};
  }
};
const ButtonPlace kClose{"close cross", control::kCloseCross, 293, 5, 17, 16, 11, 11, false};
const ButtonPlace kLogin{"login button", control::kLoginButton, 79, 138, 86, 28, 82, 28, true};
const ButtonPlace kExit{"exit button", control::kExitButton, 167, 138, 86, 29, 82, 28, true};

// The button's bounds as the dialog lists it.
Box Found(HWND dlg, const ButtonPlace& button) {
  const RECT r = ControlRect(dlg, button.control);
  return Box{r.left, r.top, r.right, r.bottom};
}

// The same, checked against the scaled layout: `found` gets them either way.
::testing::AssertionResult FoundAtScaledPlace(HWND dlg, const ButtonPlace& button, Box* found) {
  *found = Found(dlg, button);
  const Box want = button.Bounds(Screen());
  if (found->left == want.left && found->top == want.top && found->right == want.right &&
      found->bottom == want.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << button.name << " is listed at " << Text(*found)
                                       << ", the scaled layout puts it at " << Text(want);
}

// Where the pointer rests over no control, in design coordinates.
constexpr int kRestX = 150, kRestY = 125;

void Rest(HWND dlg) { MoveMouseTo(dlg, Screen().At(kRestX), Screen().At(kRestY)); }

// The smallest box around the pixels of `area` that `pick` selects (empty: none).
template <class Pick>
Box Extent(HWND dlg, const Box& area, Pick pick) {
  const ScreenShot shot = TakeClientShot(dlg, area.Rect());
  Box found{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (pick(shot.At(x, y))) {
        found.left = std::min(found.left, area.left + x);
        found.top = std::min(found.top, area.top + y);
        found.right = std::max(found.right, area.left + x + 1);
        found.bottom = std::max(found.bottom, area.top + y + 1);
      }
  return found.left == INT32_MAX ? Box{} : found;
}

Box Grown(const Box& b, int by) { return Box{b.left - by, b.top - by, b.right + by, b.bottom + by}; }

bool Within(const Box& seen, const Box& want, int tolerance) {
  return std::abs(seen.left - want.left) <= tolerance && std::abs(seen.top - want.top) <= tolerance &&
         std::abs(seen.right - want.right) <= tolerance && std::abs(seen.bottom - want.bottom) <= tolerance;
}

// Pixel kinds the image buttons show over the background.
bool PillBlue(uint32_t p) { return B(p) - R(p) >= 10 && B(p) > 180; }
bool CrossWhite(uint32_t p) { return R(p) > 150 && G(p) > 150 && B(p) > 150; }
bool CrossBlue(uint32_t p) { return B(p) - R(p) >= 60; }

// The pill's gradient, read in a column of its left end where no caption lies: positive
// when the bottom is lighter than the top (the normal picture), negative for the over one.
int PillSlope(HWND dlg, const Box& image) {
  const int x = image.left + image.Width() * 12 / 82;
  const int top = image.top + image.Height() / 4, bottom = image.top + image.Height() * 3 / 4;
  const COLORREF a = ClientPixel(dlg, x, top), b = ClientPixel(dlg, x, bottom);
  return (GetRValue(b) + GetGValue(b) + GetBValue(b)) - (GetRValue(a) + GetGValue(a) + GetBValue(a));
}

// The pill of `button`, found at `bounds`, shows its normal or its over picture, moved by
// `shift` pixels right and down (pressed).
::testing::AssertionResult PillLooks(HWND dlg, const ButtonPlace& button, const Box& bounds, bool over,
                                     int shift = 0) {
  const Scale& s = Screen();
  Box want = button.Image(s, bounds);
  want = Box{want.left + shift, want.top + shift, want.right + shift, want.bottom + shift};
  Box seen;
  int slope = 0;
  const bool ok = WaitFor(
      [&] {
        seen = Extent(dlg, Grown(bounds, 4), PillBlue);
        slope = PillSlope(dlg, want);
        // The rim and the anti-aliased edge are grey or pale: the blue starts a few pixels in.
        return Within(seen, want, 2 + s.num / s.den) && (over ? slope < -15 : slope > 15);
      },
      5000);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << button.name << (over ? " (over)" : " (normal)") << ": pale blue over "
                                       << Text(seen) << ", picture expected at " << Text(want)
                                       << ", top-to-bottom brightness change " << slope;
}

// The close cross, found at `bounds`, shows its normal or its over picture.
::testing::AssertionResult CrossLooks(HWND dlg, const Box& bounds, bool over) {
  const Scale& s = Screen();
  const Box want = kClose.Image(s, bounds);
  Box seen;
  COLORREF centre = 0;
  const COLORREF colour = over ? RGB(67, 163, 233) : RGB(245, 245, 245);
  const bool ok = WaitFor(
      [&] {
        seen = Extent(dlg, Grown(bounds, 4), over ? CrossBlue : CrossWhite);
        centre = ClientPixel(dlg, (want.left + want.right) / 2, (want.top + want.bottom) / 2);
        return Within(seen, want, 1) && SameColor(centre, colour, 12);
      },
      5000);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cross" << (over ? " (over)" : " (normal)") << " drawn over " << Text(seen)
                                       << ", expected at " << Text(want) << "; centre " << ColorText(centre);
}

TEST(LoginScale, TheScreenHasTheResolutionOfItsPrefix) {
  ASSERT_GT(g_expected_dpi, 0) << "run with --expect-dpi=N";
  EXPECT_EQ(Screen().dpi, g_expected_dpi) << "the Wine prefix does not hold the resolution it was made for";
  if (Screen().dpi > 96) {
    EXPECT_GT(Screen().num, Screen().den) << Describe(Screen());
  }
}

// The prefix gives Wine the system code page it was made for (936 but in the locale
// prefixes, where this program draws the dialog against the 936 golden image).
TEST(LoginScale, TheSystemHasTheCodePageOfItsPrefix) { EXPECT_EQ(GetACP(), ExpectedCodePage()); }

TEST(LoginScale, WindowAndBoxesTakeTheScaledSizes) {
  ASSERT_TRUE(Entry());
  const Scale& s = Screen();
  SCOPED_TRACE(Describe(s));
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    RECT w;
    GetWindowRect(dlg, &w);
    EXPECT_EQ(w.right - w.left, s.Size(320));
    EXPECT_EQ(w.bottom - w.top, s.Size(180));
    EXPECT_EQ(w.left, (GetSystemMetrics(SM_CXSCREEN) - s.Size(320)) / 2);
    EXPECT_EQ(w.top, (GetSystemMetrics(SM_CYSCREEN) - s.Size(180)) / 2);
    const RECT c = ClientRectOnScreen(dlg);
    EXPECT_EQ(c.right - c.left, s.Size(320));
    EXPECT_EQ(c.bottom - c.top, s.Size(180));

    int children = 0;
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    ASSERT_EQ(children, 2) << "the two boxes are the window's only child windows";
    const int designTops[] = {53, 85};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "user-name box" : "password box");
      ASSERT_NE(EditBox(dlg, i), nullptr);
      const RECT box = BoundsInParent(EditBox(dlg, i));
      EXPECT_EQ(box.left, s.Size(63));
      EXPECT_EQ(box.top, s.Size(designTops[i]));
      EXPECT_EQ(box.right - box.left, s.Size(188));
      EXPECT_EQ(box.bottom - box.top, s.Size(21));
    }
  });
}

// The background's parts where the scaled layout puts them, and its edges at the window's
// edges. Away from 96 dpi the picture is drawn down from a larger one, so colours are
// compared with a tolerance that the gradients' slopes need, and parts are read away from
// their edges.
TEST(LoginScale, BackgroundFillsTheWindowWithItsPartsInPlace) {
  ASSERT_TRUE(Entry());
  const Scale& s = Screen();
  SCOPED_TRACE(Describe(s));
  const COLORREF brown = RGB(74, 47, 40);
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    const int width = s.Size(320), height = s.Size(180);
    const int slack = s.Unscaled() ? 0 : 4;
    struct Probe {
      const char* what;
      int x, y;  // client pixel
      COLORREF want;
      int tolerance;
    };
    const Probe probes[] = {
        {"title band top", s.At(100), s.At(0), RGB(51, 51, 51), slack},
        {"title band middle", s.At(100), s.At(15), RGB(0, 0, 0), slack},
        {"title band bottom", s.At(100), s.At(29), RGB(49, 49, 49), slack},
        {"title band, top right corner", width - 1, 0, RGB(51, 51, 51), slack},
        {"panel top", s.At(100), s.At(32), RGB(255, 255, 255), 3},
        {"panel bottom", s.At(100), s.At(124), RGB(243, 243, 243), s.Unscaled() ? 0 : 2},
        {"shade top", s.At(150), s.At(130), RGB(217, 217, 217), 3},
        {"shade bottom", s.At(300), s.At(154), RGB(240, 240, 240), s.Unscaled() ? 0 : 2},
        {"left frame", s.At(2), s.At(100), brown, 0},
        {"right frame", s.At(317), s.At(100), brown, 0},
        {"bottom frame", s.At(160), s.At(177), brown, 0},
        {"window's left edge", 0, s.At(100), brown, 0},
        {"window's right edge", width - 1, s.At(100), brown, 0},
        {"window's bottom right corner", width - 1, height - 1, brown, 0},
        {"window's bottom edge", s.At(160), height - 1, brown, 0},
    };
    for (const Probe& p : probes) EXPECT_TRUE(PixelBecomes(dlg, p.x, p.y, p.want, p.tolerance)) << p.what;

    // The separator: a dark line with a light one directly under it, between the panel
    // and the shade.
    const ScreenShot column = TakeClientShot(dlg, RECT{s.At(100), s.At(124) + 1, s.At(100) + 1, s.At(129)});
    int darkest = 0;
    for (int y = 1; y < column.Height(); ++y)
      if (R(column.At(0, y)) < R(column.At(0, darkest))) darkest = y;
    int lightest = darkest;
    for (int y = darkest; y < column.Height(); ++y)
      if (R(column.At(0, y)) > R(column.At(0, lightest))) lightest = y;
    EXPECT_LE(R(column.At(0, darkest)), s.Unscaled() ? 200 : 210) << "the separator's dark line";
    EXPECT_GE(R(column.At(0, lightest)), s.Unscaled() ? 252 : 236) << "the separator's light line";
    EXPECT_LE(lightest - darkest, 2 + s.num / s.den);

    if (const char* folder = std::getenv("QZ_SCALE_SHOTS")) {
      ASSERT_TRUE(CrossLooks(dlg, Found(dlg, kClose), false));
      TakeClientShot(dlg).SaveBmp(std::string(folder) + "\\dialog-" + std::to_string(s.dpi) + "dpi.bmp");
    }
  });
}

TEST(LoginScale, ImageButtonsShowTheirPicturesAtScaledPlaces) {
  ASSERT_TRUE(Entry());
  SCOPED_TRACE(Describe(Screen()));
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    Box close, login, exit;
    EXPECT_TRUE(FoundAtScaledPlace(dlg, kClose, &close));
    EXPECT_TRUE(FoundAtScaledPlace(dlg, kLogin, &login));
    EXPECT_TRUE(FoundAtScaledPlace(dlg, kExit, &exit));
    EXPECT_TRUE(CrossLooks(dlg, close, false));
    EXPECT_TRUE(PillLooks(dlg, kLogin, login, false));
    EXPECT_TRUE(PillLooks(dlg, kExit, exit, false));
  });
}

// Real pointer movement and presses at the scaled places: the over look inside a button's
// scaled bounds and not beside them, the hand pointer likewise, and the pressed look.
TEST(LoginScale, HoverAndPressFollowTheScaledBounds) {
  ASSERT_TRUE(Entry());
  const Scale& s = Screen();
  SCOPED_TRACE(Describe(s));
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Box close;
    ASSERT_TRUE(FoundAtScaledPlace(dlg, kClose, &close));
    Rest(dlg);
    ASSERT_TRUE(CrossLooks(dlg, close, false));
    ASSERT_TRUE(MoveMouseTo(dlg, close.right - 1, close.bottom - 1));
    EXPECT_TRUE(CrossLooks(dlg, close, true)) << "pointer on the cross's last pixel";
    ASSERT_TRUE(MoveMouseTo(dlg, close.right, close.bottom - 1));
    EXPECT_TRUE(CrossLooks(dlg, close, false)) << "pointer just right of the cross";

    for (const ButtonPlace* button : {&kLogin, &kExit}) {
      SCOPED_TRACE(button->name);
      Box b;
      ASSERT_TRUE(FoundAtScaledPlace(dlg, *button, &b));
      Rest(dlg);
      ASSERT_TRUE(PillLooks(dlg, *button, b, false)) << "at rest";
      ASSERT_TRUE(MoveMouseTo(dlg, b.left, b.top));
      EXPECT_TRUE(PillLooks(dlg, *button, b, true)) << "pointer on the first pixel";
      EXPECT_TRUE(CursorBecomes(IDC_HAND)) << "pointer on the first pixel";
      ASSERT_TRUE(MoveMouseTo(dlg, b.right - 1, b.bottom - 1));
      EXPECT_TRUE(PillLooks(dlg, *button, b, true)) << "pointer on the last pixel";
      ASSERT_TRUE(MoveMouseTo(dlg, b.right, b.bottom - 1));
      EXPECT_TRUE(PillLooks(dlg, *button, b, false)) << "pointer just right of it";
      EXPECT_TRUE(CursorBecomes(IDC_ARROW)) << "pointer just right of it";
    }

    // Pressed: the picture one pixel right and down. Dragged off while held it stays
    // pressed; let go there, nothing is clicked and the picture goes back.
    const Box login = Found(dlg, kLogin);
    ASSERT_TRUE(MoveMouseTo(dlg, login.left + 1, login.bottom - 2));
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(PillLooks(dlg, kLogin, login, true, 1)) << "pressed";
    ASSERT_TRUE(MoveMouseTo(dlg, s.At(kRestX), s.At(kRestY)));
    EXPECT_TRUE(PillLooks(dlg, kLogin, login, true, 1)) << "dragged off while pressed";
    MouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(MoveMouseTo(dlg, s.At(kRestX) + 1, s.At(kRestY)));
    EXPECT_TRUE(PillLooks(dlg, kLogin, login, false, 0)) << "released off the button";
    EXPECT_TRUE(IsWindowVisible(dlg)) << "a release off the button clicked it";
    EXPECT_EQ(FindOwnedMessageBox(dlg), nullptr) << "a release off the button clicked it";
  });
}

// ---- a stored scale: its pictures shown as they are stored --------------------------------

Picture LoadStored(const std::string& picture, int percent) {
  return LoadPicture(std::string(QZ_ASSETS_DIR) + "/scaled/" + picture + "_" + std::to_string(percent) + ".png");
}

// Where the layout's factor is one the pictures are stored for (200 % at 192 dpi), they are
// shown as stored, not filtered: the background along a row and a column that no control
// covers, and the opaque pixels of the cross and of the pills beside their captions.
TEST(LoginScale, AtAStoredScaleThePicturesAreShownAsStored) {
  const Scale& s = Screen();
  int percent = 0;
  for (int p : {125, 150, 175, 200})
    if (s.num * 100 == p * s.den) percent = p;
  if (percent == 0) GTEST_SKIP() << Describe(s) << ": no picture is stored for this factor";
  ASSERT_TRUE(Entry());
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    const Box close = Found(dlg, kClose);
    ASSERT_TRUE(CrossLooks(dlg, close, false)) << "not fully painted";
    ASSERT_TRUE(PillLooks(dlg, kExit, Found(dlg, kExit), false)) << "not fully painted";
    const ScreenShot shot = TakeClientShot(dlg);
    const Picture background = LoadStored("background", percent);
    ASSERT_EQ(background.width, shot.Width());
    ASSERT_EQ(background.height, shot.Height());
    const int column = s.At(255), row = s.At(120);  // between the boxes and the links; under the boxes
    int wrong = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      const uint8_t* p = background.At(column, y);
      wrong += shot.ColorAt(column, y) != RGB(p[0], p[1], p[2]);
    }
    for (int x = 0; x < shot.Width(); ++x) {
      const uint8_t* p = background.At(x, row);
      wrong += shot.ColorAt(x, row) != RGB(p[0], p[1], p[2]);
    }
    EXPECT_EQ(wrong, 0) << "background pixels not as stored in column " << column << " and row " << row;

    const Box cross = kClose.Image(s, close);
    EXPECT_TRUE(PictureShownAt(shot, LoadStored("close_normal", percent), cross.left, cross.top)) << "cross";
    const Picture pill = LoadStored("pill_normal", percent);
    for (const ButtonPlace* button : {&kLogin, &kExit}) {
      const Box at = button->Image(s, Found(dlg, *button));
      EXPECT_TRUE(PictureShownAt(shot, pill, at.left, at.top, s.Size(14), s.Size(68))) << button->name;
    }
  });
}

// A host window of a colour the artwork never uses lies under the dialog: none of it may
// show through the scaled window, and no click may fall through.
TEST(LoginScale, NoPartOfTheScaledWindowIsTransparent) {
  ASSERT_TRUE(Entry());
  const Scale& s = Screen();
  SCOPED_TRACE(Describe(s));
  const COLORREF under = RGB(0, 255, 0);
  UniqueWindow below;
  {
    PerMonitorScope aware;  // the whole screen, whatever the host thread declares
    below = CreateFilledPopup(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, under);
  }
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    ASSERT_TRUE(CrossLooks(dlg, Found(dlg, kClose), false)) << "not fully painted";
    const ScreenShot shot = TakeClientShot(dlg);
    ASSERT_EQ(shot.Width(), s.Size(320));
    ASSERT_EQ(shot.Height(), s.Size(180));
    EXPECT_TRUE(NothingShowsThrough(dlg, shot, under, 0, shot.Width() / 13, shot.Height() / 9));
  });
}

// ---- 96 dpi: the window as it always was ------------------------------------------------

bool WriteGolden(const ScreenShot& shot, const std::string& path) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      const uint32_t p = shot.At(x, y);
      rgba.insert(rgba.end(), {R(p), G(p), B(p), 255});
    }
  const std::vector<uint8_t> bytes = pngtest::EncodeRGBA(uint32_t(shot.Width()), uint32_t(shot.Height()), rgba);
  std::ofstream out(ToWindowsPath(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The pointer where no dialog opens (the screen's corner): a link stays highlighted once
// the pointer has been over it, as an earlier test's pointer may be where a link opens.
void AwayFromTheDialog() {
  PerMonitorScope aware;
  MoveMouseTo(POINT{0, 0});
}

// The golden image of a resolution: the dialog as an aware host shows it there.
std::string GoldenPath(int dpi) {
  if (dpi == 96) return QZ_GOLDEN_96DPI;
  return std::string(QZ_GOLDEN_DIR) + "/dialog_" + std::to_string(dpi) + "dpi.png";
}

// How far a pixel may be from a golden image of `dpi`. At 96 dpi: not at all. Elsewhere the
// pictures are drawn down by a floating-point filter, whose last bits differ between the
// 32-bit build (x87) and the 64-bit one (SSE): a few pixels of the 144 and 192 dpi images,
// by up to 9 levels. Within one build, aware and unaware hosts get the same pixels.
int GoldenTolerance(int dpi) { return dpi == 96 ? 0 : 12; }

// The whole window against the golden image `path` (the pointer at rest), but for the
// user-name box's inside, where the caret blinks. QZ_WRITE_GOLDEN=1 writes it instead.
void ExpectGoldenPixels(HWND dlg, const Scale& s, const std::string& path) {
  MoveMouseTo(dlg, s.At(kRestX), s.At(kRestY));
  if (std::getenv("QZ_WRITE_GOLDEN")) {
    ASSERT_FALSE(UnawareHostRequested()) << "golden images are taken in an aware host";
    Sleep(500);  // every part painted
    ASSERT_TRUE(WriteGolden(TakeClientShot(dlg), path));
    return;
  }
  const Picture golden = LoadPicture(path);
  ASSERT_GT(golden.width, 0) << "no golden image at " << path;
  // The user-name box's inside, less a margin for its border.
  ASSERT_NE(EditBox(dlg, 0), nullptr);
  RECT caret = BoundsInParent(EditBox(dlg, 0));
  InflateRect(&caret, -2, -2);
  int differing = 0;
  std::string first;
  // The edit boxes paint themselves, after the form: on a busy machine the password box
  // can still be blank when the form's own pictures are done, so compare until they agree.
  WaitFor([&] {
    const ScreenShot shot = TakeClientShot(dlg);
    differing = -1;
    if (golden.width != shot.Width() || golden.height != shot.Height()) return false;
    differing = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) {
        const POINT p{x, y};
        if (PtInRect(&caret, p)) continue;
        const uint8_t* w = golden.At(x, y);
        const COLORREF seen = shot.ColorAt(x, y);
        if (!SameColor(seen, RGB(w[0], w[1], w[2]), GoldenTolerance(s.dpi)) && differing++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorText(seen) + ", was " +
                  ColorText(RGB(w[0], w[1], w[2]));
      }
    return differing == 0;
  }, 5000);
  EXPECT_EQ(differing, 0) << "against " << path << ": first " << first
                          << " (-1: the window's size differs from the golden image)";
}

// The whole window against the picture the library showed before its pictures could scale
// (taken at 96 dpi, the pointer at rest), but for the user-name box's inside, where the
// caret blinks.
TEST(LoginScale, At96DpiEveryPixelIsAsBefore) {
  if (Screen().dpi != 96) GTEST_SKIP() << "only at 96 dpi";
  ASSERT_TRUE(Entry());
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    ASSERT_TRUE(CrossLooks(dlg, Found(dlg, kClose), false)) << "not fully painted";
    ASSERT_TRUE(PillLooks(dlg, kExit, Found(dlg, kExit), false)) << "not fully painted";
    ExpectGoldenPixels(dlg, Screen(), GoldenPath(96));
  });
}

// At 144 and 192 dpi, pixel for pixel the dialog an aware host gets there (its golden image),
// in whatever host this runs.
TEST(LoginScale, EveryPixelIsAsInAnAwareHost) {
  if (Screen().dpi != 144 && Screen().dpi != 192) GTEST_SKIP() << "golden images at 144 and 192 dpi";
  ASSERT_TRUE(Entry());
  AwayFromTheDialog();
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    ASSERT_TRUE(CrossLooks(dlg, Found(dlg, kClose), false)) << "not fully painted";
    ASSERT_TRUE(PillLooks(dlg, kExit, Found(dlg, kExit), false)) << "not fully painted";
    ExpectGoldenPixels(dlg, Screen(), GoldenPath(Screen().dpi));
  });
}

// ---- the host's resolution and the dialog's ---------------------------------------------

// The dialog's windows, the boxes and its message boxes are per-monitor aware at the screen's
// own resolution, whatever the host's thread declares.
TEST(LoginScale, TheDialogIsPerMonitorAwareAtTheScreensResolution) {
  ASSERT_TRUE(Entry());
  if (WindowAwareness(GetDesktopWindow()) < 0) GTEST_SKIP() << "this system has no DPI awareness contexts";
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(WindowAwareness(dlg), kDpiPerMonitorAware);
    EXPECT_EQ(WindowDpi(dlg), Screen().dpi);
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(EditBox(dlg, i), nullptr);
      EXPECT_EQ(WindowAwareness(EditBox(dlg, i)), kDpiPerMonitorAware) << "box " << i;
    }
    // A message box of the dialog: the login pressed with nothing typed.
    const Box login = Found(dlg, kLogin);
    ASSERT_TRUE(ClickAt(dlg, (login.left + login.right) / 2, (login.top + login.bottom) / 2));
    const HWND box = WaitForOwnedMessageBox(dlg);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(WindowAwareness(box), kDpiPerMonitorAware) << "message box";
    EXPECT_EQ(WindowDpi(box), Screen().dpi) << "message box";
    EXPECT_TRUE(DismissMessageBox(box));
  });
}

// The host's thread has the awareness it had when it called, after the call and while the
// companion's entry (host code) runs.
TEST(LoginScale, TheHostThreadIsAsItLeftItAfterwardsAndInTheCompanion) {
  ASSERT_TRUE(Entry());
  if (UnawareHostRequested()) {
    ASSERT_TRUE(BecomeRequestedHost());
  }
  const int host = ThreadAwareness();
  const std::string dpiLog = ExeDirectory() + "companion-dpi-" + std::to_string(GetCurrentProcessId()) + ".log";
  DeleteFileA(dpiLog.c_str());
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_DPI_LOG", dpiLog.c_str());
  CompanionInstall companion(CompanionKind::kBoth);
  ASSERT_TRUE(companion.Ok());
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    const RECT link = ControlRect(dlg, control::kRegisterLink);
    ASSERT_FALSE(IsRectEmpty(&link)) << "no registration link listed";
    ASSERT_TRUE(ClickAt(dlg, (link.left + link.right) / 2, (link.top + link.bottom) / 2));
    WaitFor([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000);
  });
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_DPI_LOG", nullptr);
  EXPECT_EQ(ThreadAwareness(), host) << "after the call";
  EXPECT_TRUE(HostThreadsKeptTheirAwareness());
  if (UnawareHostRequested()) {
    EXPECT_EQ(host, kDpiUnaware);
  }
  std::ifstream in(ToWindowsPath(dpiLog));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "User_Register awareness=" + std::to_string(host)) << "while the companion's entry ran";
  in.close();
  DeleteFileA(dpiLog.c_str());
}

// Host code that the dialog's message loop runs meanwhile: a message for the host's own
// window and the callback of the host thread's timer (a thread message) each find the
// thread in the host's context.
std::atomic<int> g_awareness_in_window{-2}, g_awareness_in_timer{-2};
constexpr UINT kRecordMessage = WM_APP + 7;

LRESULT CALLBACK RecordingProcedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRecordMessage) {
    g_awareness_in_window = ThreadAwareness();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

VOID CALLBACK RecordingTimer(HWND, UINT, UINT_PTR, DWORD) { g_awareness_in_timer = ThreadAwareness(); }

TEST(LoginScale, HostCodeRunByTheDialogsLoopFindsTheHostsContext) {
  ASSERT_TRUE(Entry());
  if (UnawareHostRequested()) {
    ASSERT_TRUE(BecomeRequestedHost());
  }
  const int host = ThreadAwareness();
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"qz dpi recording host";
  RegisterClassW(&wc);
  // Hidden, so the dialog leaves it enabled; made in the host's context like its other windows.
  const UniqueWindow window(CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                            wc.hInstance, nullptr));
  ASSERT_TRUE(window);
  g_awareness_in_window = -2;
  g_awareness_in_timer = -2;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, RecordingTimer);
  ASSERT_NE(timer, 0u);
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    PostMessageW(window.get(), kRecordMessage, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return g_awareness_in_window != -2 && g_awareness_in_timer != -2; }, 5000));
  });
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_awareness_in_window.load(), host) << "in the host window's procedure";
  EXPECT_EQ(g_awareness_in_timer.load(), host) << "in the host thread's timer callback";
}

// The middle of a control the dialog lists, clicked as a user clicks.
bool ClickControl(HWND dlg, const wchar_t* name) {
  const RECT r = ControlRect(dlg, name);
  return !IsRectEmpty(&r) && ClickAt(dlg, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Host code wherever the dialog waits: each message box of the dialog runs a loop of the
// system's, and the host thread's timer callback it dispatches is host code all the same.
// One row for each way a message box comes up.
TEST(LoginScale, HostTimerInEachOfTheDialogsMessageBoxesFindsTheHostsContext) {
  ASSERT_TRUE(Entry());
  ASSERT_TRUE(BecomeRequestedHost());
  const int host = ThreadAwareness();
  struct Row {
    const char* what;
    bool companion;        // a companion without either entry beside the host
    const wchar_t* userName;  // typed before the click (null: nothing)
    const wchar_t* click;
  };
  const Row rows[] = {
      {"login with nothing typed", false, nullptr, control::kLoginButton},
      {"login without a password", false, L"alice", control::kLoginButton},
      {"registration without a companion", false, nullptr, control::kRegisterLink},
      {"registration, the companion lacking the entry", true, nullptr, control::kRegisterLink},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<CompanionInstall> companion;
    if (row.companion) {
      companion = std::make_unique<CompanionInstall>(CompanionKind::kNone);
      ASSERT_TRUE(companion->Ok());
    }
    g_awareness_in_timer = -2;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, RecordingTimer);
    ASSERT_NE(timer, 0u);
    RunDialogOnThisThread(Entry(), [&](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      if (row.userName) SetWindowTextW(EditBox(dlg, 0), row.userName);
      ASSERT_TRUE(ClickControl(dlg, row.click));
      const HWND box = WaitForOwnedMessageBox(dlg);
      ASSERT_NE(box, nullptr) << "no message box";
      // What the timer finds from now on, the box's loop dispatched.
      g_awareness_in_timer = -2;
      EXPECT_TRUE(WaitFor([&] { return g_awareness_in_timer != -2; }, 5000)) << "the timer never fired";
      EXPECT_EQ(g_awareness_in_timer.load(), host) << "in the host thread's timer callback, under the message box";
      EXPECT_TRUE(DismissMessageBox(box));
    });
    KillTimer(nullptr, timer);
  }
  EXPECT_EQ(ThreadAwareness(), host);
}

// The same while the companion's entry runs a loop of its own (as one that shows a window
// does): the host's timer finds the host's context there too.
std::atomic<int> g_awareness_in_companion{-2};
VOID CALLBACK RecordingTimerInCompanion(HWND, UINT, UINT_PTR, DWORD) {
  if (GetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMPING", nullptr, 0) > 0) g_awareness_in_companion = ThreadAwareness();
}

TEST(LoginScale, HostTimerWhileTheCompanionRunsFindsTheHostsContext) {
  ASSERT_TRUE(Entry());
  ASSERT_TRUE(BecomeRequestedHost());
  const int host = ThreadAwareness();
  CompanionInstall companion(CompanionKind::kBoth);
  ASSERT_TRUE(companion.Ok());
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMP_MS", std::to_string(Scaled(500)).c_str());
  g_awareness_in_companion = -2;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, RecordingTimerInCompanion);
  ASSERT_NE(timer, 0u);
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(ClickControl(dlg, control::kRegisterLink));
    WaitFor([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000);
  });
  KillTimer(nullptr, timer);
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMP_MS", nullptr);
  EXPECT_NE(g_awareness_in_companion.load(), -2) << "the timer never fired while the companion ran";
  EXPECT_EQ(g_awareness_in_companion.load(), host);
}

// Two host threads of different awareness, each with its dialog up at once: each thread's
// companion runs in that thread's own context, and each thread has its own back afterwards.
TEST(LoginScale, TwoHostThreadsOfDifferentAwarenessEachKeepTheirOwn) {
  ASSERT_TRUE(Entry());
  if (WindowAwareness(GetDesktopWindow()) < 0) GTEST_SKIP() << "this system has no DPI awareness contexts";
  const std::string dpiLog = ExeDirectory() + "companion-dpi-two-" + std::to_string(GetCurrentProcessId()) + ".log";
  DeleteFileA(dpiLog.c_str());
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_DPI_LOG", dpiLog.c_str());
  CompanionInstall companion(CompanionKind::kBoth);
  ASSERT_TRUE(companion.Ok());

  struct HostThread {
    HANDLE context;
    std::atomic<DWORD> id{0};
    std::atomic<int> before{-2}, after{-2};
    std::atomic<bool> returned{false};
  };
  HostThread unaware, system;
  unaware.context = DpiContextUnaware();
  system.context = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2));  // system aware
  auto run = [](HostThread* t) {
    SetThreadDpiContext(t->context);
    t->before = ThreadAwareness();
    t->id = GetCurrentThreadId();
    Entry()();
    t->after = ThreadAwareness();
    t->returned = true;
  };
  PerMonitorScope measure;  // this thread sees the screen as it is, whatever the host asked
  std::thread first(run, &unaware);
  HWND firstDialog = nullptr;
  EXPECT_TRUE(WaitFor([&] { return unaware.id && (firstDialog = FindLoginDialog(unaware.id)) != nullptr; }));
  std::thread second(run, &system);
  HWND secondDialog = nullptr;
  EXPECT_TRUE(WaitFor([&] { return system.id && (secondDialog = FindLoginDialog(system.id)) != nullptr; }));
  EXPECT_EQ(unaware.before.load(), kDpiUnaware);
  EXPECT_EQ(system.before.load(), kDpiSystemAware);
  // Both up, side by side (one at the top of the screen, one at the bottom), each hands over
  // to the companion, whose entry stays a while in a loop of its own: the later dialog's
  // first, then the earlier one's while the first companion still runs.
  EXPECT_TRUE(firstDialog && IsWindowVisible(firstDialog)) << "the first dialog did not stay up";
  const auto lineCount = [&] {
    std::ifstream in(ToWindowsPath(dpiLog));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
  };
  // Long enough, on a slow machine too, for the earlier dialog to be clicked while the later
  // one's companion still holds it up.
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMP_MS", std::to_string(Scaled(1500)).c_str());
  if (firstDialog && secondDialog) {
    RECT r{};
    GetWindowRect(firstDialog, &r);
    SetWindowPos(firstDialog, nullptr, r.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(secondDialog, &r);
    SetWindowPos(secondDialog, nullptr, r.left, GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(ClickControl(secondDialog, control::kRegisterLink));
    EXPECT_TRUE(WaitFor([&] { return lineCount() >= 1; }, 5000)) << "the second thread's companion was not called";
    EXPECT_TRUE(ClickControl(firstDialog, control::kRegisterLink));
    EXPECT_TRUE(WaitFor([&] { return lineCount() >= 2; }, 5000)) << "the first thread's companion was not called";
    EXPECT_TRUE(WaitFor([&] { return system.returned && unaware.returned; }));
  }
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMP_MS", nullptr);
  // Whatever failed above, neither call is left running.
  CloseDialogUntil(system.id, [&] { return system.returned.load(); });
  CloseDialogUntil(unaware.id, [&] { return unaware.returned.load(); });
  second.join();
  first.join();
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_DPI_LOG", nullptr);

  EXPECT_EQ(unaware.after.load(), kDpiUnaware) << "the unaware thread after its call";
  EXPECT_EQ(system.after.load(), kDpiSystemAware) << "the system-aware thread after its call";
  std::ifstream in(ToWindowsPath(dpiLog));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  in.close();
  DeleteFileA(dpiLog.c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"User_Register awareness=" + std::to_string(kDpiSystemAware),
                                             "User_Register awareness=" + std::to_string(kDpiUnaware)}))
      << "each companion call in its own thread's context, the system-aware thread's first";
}

// No input method in either box while the dialog is up, so keys reach them as typed; the
// host's own window keeps its input context throughout. Read on the dialog's thread (an
// input context is the thread's), from the host thread's timer.
std::atomic<int> g_box_contexts_seen{-1};
std::atomic<bool> g_host_context_kept{false};
HWND g_ime_host_window = nullptr;

VOID CALLBACK ReadInputContexts(HWND, UINT, UINT_PTR, DWORD) {
  const HWND dlg = FindLoginDialog(GetCurrentThreadId());
  if (!dlg) return;
  int withContext = 0, found = 0;
  for (int i = 0; i < 2; ++i) {
    const HWND box = EditBox(dlg, i);
    if (!box) continue;
    ++found;
    if (HIMC imc = ImmGetContext(box)) {
      ++withContext;
      ImmReleaseContext(box, imc);
    }
  }
  if (found != 2) return;
  HIMC hostImc = ImmGetContext(g_ime_host_window);
  g_host_context_kept = hostImc != nullptr;
  if (hostImc) ImmReleaseContext(g_ime_host_window, hostImc);
  g_box_contexts_seen = withContext;
}

TEST(LoginScale, NeitherBoxHasAnInputMethodAndTheHostKeepsItsOwn) {
  ASSERT_TRUE(Entry());
  const UniqueWindow hostWindow = CreatePlainWindow(std::string("qz ime host"), 40, 40, 200, 100);
  ASSERT_TRUE(hostWindow);
  g_ime_host_window = hostWindow.get();
  auto hasContext = [&] {
    HIMC imc = ImmGetContext(hostWindow.get());
    if (imc) ImmReleaseContext(hostWindow.get(), imc);
    return imc != nullptr;
  };
  ASSERT_TRUE(hasContext()) << "the host window has no input context to begin with";
  g_box_contexts_seen = -1;
  g_host_context_kept = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, ReadInputContexts);
  ASSERT_NE(timer, 0u);
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(WaitFor([&] { return g_box_contexts_seen != -1; }, 5000)) << "the boxes were never read";
  });
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_box_contexts_seen.load(), 0) << "boxes with an input context";
  EXPECT_TRUE(g_host_context_kept.load()) << "the host window lost its input context while the dialog was up";
  EXPECT_TRUE(hasContext()) << "the host window lost its input context";
  g_ime_host_window = nullptr;
}

// The Caps Lock balloon after a change of resolution (144 to 192 dpi) is the balloon opened
// at 192 dpi: its widest line and margins at that scale, its text in the box's new font.
TEST(LoginScale, TheCapsLockBalloonFollowsAChangeOfResolution) {
  if (Screen().dpi != 144) GTEST_SKIP() << "from 144 dpi only";
  ASSERT_TRUE(Entry());
  const Scale to = ScaleAt(192);
  ASSERT_TRUE(SetCapsLock(false));
  const DWORD caller = GetCurrentThreadId();
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    const HWND password = EditBox(dlg, 1);
    ASSERT_NE(password, nullptr);
    const RECT b = BoundsInParent(password);
    ASSERT_TRUE(ClickAt(dlg, (b.left + b.right) / 2, (b.top + b.bottom) / 2));
    ASSERT_TRUE(WaitFor([&] { return FocusOfThread(caller) == password; }));
    ASSERT_TRUE(SetCapsLock(true));
    HWND tip = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (tip = ShownTooltip(caller)) != nullptr; })) << "no balloon at 144 dpi";
    auto expectAt = [&](const Scale& s, const char* when) {
      if (!tip) return;
      RECT margins{};
      SendMessageW(tip, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margins));
      const int margin = s.Size(2);
      EXPECT_EQ(margins.left, margin) << when;
      EXPECT_EQ(margins.top, margin) << when;
      EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), s.Size(240)) << when;
      auto height = [](HWND w) {
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        return lf.lfHeight;
      };
      EXPECT_EQ(height(tip), height(password)) << when;
    };
    expectAt(Screen(), "at 144 dpi");
    SIZE size{};
    ASSERT_TRUE(SendMessageW(dlg, 0x02E4 /* WM_GETDPISCALEDSIZE */, 192, reinterpret_cast<LPARAM>(&size)));
    RECT before{};
    GetWindowRect(dlg, &before);
    RECT suggested{before.left, before.top, before.left + size.cx, before.top + size.cy};
    SendMessageW(dlg, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    expectAt(to, "after the change to 192 dpi");
    SetCapsLock(false);
  });
  SetCapsLock(false);
}

// A change of resolution while the dialog is up (144 to 192 dpi), as the system tells it:
// the size asked first (WM_GETDPISCALEDSIZE), then WM_DPICHANGED with the rectangle that
// keeps the window's centre. The dialog takes the rectangle and is then the 192-dpi dialog,
// pixel for pixel; a message box shown afterwards is per-monitor aware too.
TEST(LoginScale, FollowsAChangeOfResolutionWhileOpen) {
  if (Screen().dpi != 144) GTEST_SKIP() << "from 144 dpi only";
  ASSERT_TRUE(Entry());
  const Scale to = ScaleAt(192);
  AwayFromTheDialog();
  RunDialogOnThisThread(Entry(), [&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    Rest(dlg);
    ASSERT_TRUE(CrossLooks(dlg, Found(dlg, kClose), false)) << "not fully painted";
    SIZE size{};
    ASSERT_TRUE(SendMessageW(dlg, 0x02E4 /* WM_GETDPISCALEDSIZE */, 192, reinterpret_cast<LPARAM>(&size)));
    EXPECT_EQ(size.cx, to.Size(320));
    EXPECT_EQ(size.cy, to.Size(180));
    // The pointer off the window while it moves, so that no link lies under it meanwhile (a
    // link stays highlighted once the pointer has been over it).
    ASSERT_TRUE(MoveMouseTo(POINT{0, 0}));
    RECT before{};
    GetWindowRect(dlg, &before);
    const int cx = (before.left + before.right) / 2, cy = (before.top + before.bottom) / 2;
    RECT suggested{cx - size.cx / 2, cy - size.cy / 2, cx - size.cx / 2 + size.cx, cy - size.cy / 2 + size.cy};
    SendMessageW(dlg, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    GetWindowRect(dlg, &after);
    EXPECT_TRUE(EqualRect(&after, &suggested)) << "the window is not in the suggested rectangle";
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(EditBox(dlg, i), nullptr);
      const RECT b = BoundsInParent(EditBox(dlg, i));
      EXPECT_EQ(b.left, to.Size(63)) << "box " << i;
      EXPECT_EQ(b.right - b.left, to.Size(188)) << "box " << i;
      EXPECT_EQ(b.bottom - b.top, to.Size(21)) << "box " << i;
    }
    const RECT login = ControlRect(dlg, control::kLoginButton);
    EXPECT_EQ(login.left, to.Size(kLogin.left));
    EXPECT_EQ(login.top, to.Size(kLogin.top));
    ExpectGoldenPixels(dlg, to, GoldenPath(192));

    ASSERT_TRUE(ClickAt(dlg, (login.left + login.right) / 2, (login.top + login.bottom) / 2));
    const HWND box = WaitForOwnedMessageBox(dlg);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(WindowAwareness(box), kDpiPerMonitorAware) << "message box";
    EXPECT_TRUE(DismissMessageBox(box));
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--expect-dpi=", 13) == 0) g_expected_dpi = std::atoi(argv[i] + 13);
  Watchdog dog(240000, "login scale test");
  return RUN_ALL_TESTS();
}
