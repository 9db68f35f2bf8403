// Arithmetic of the image buttons: which image to show, where image and caption go, how a
// captioned button fits itself, and which frame to draw. Portable (no platform headers), so
// every rule can be checked natively; pngextra.h does the drawing with these results.
#pragma once

#include <cstdint>
#include <vector>

namespace widgets {

// The identifiers of the first two are what stored window designs name.
enum TPNGButtonStyle : uint8_t { pbsDefault, pbsFlat, pbsNoFrame };
enum TPNGButtonLayout : uint8_t {
  pbsImageAbove,
  pbsImageBellow,
  pbsImageLeft,
  pbsImageRight,
  pbsImageMiddle
};
enum TPNGButtonPhase : uint8_t { pbpIdle, pbpPressed, pbpDisabled };
static_assert(sizeof(TPNGButtonStyle) == 1 && sizeof(TPNGButtonLayout) == 1 && sizeof(TPNGButtonPhase) == 1,
              "stored in one byte each");

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(Point a, Point b) { return !(a == b); }
};

struct Extent {
  int cx = 0;
  int cy = 0;
  friend bool operator==(Extent a, Extent b) { return a.cx == b.cx && a.cy == b.cy; }
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

// Halving with the remainder dropped toward zero: (-5) / 2 == -2, as C++ division does.
constexpr int Half(int value) { return value / 2; }

// The pressed look: pressed and the pointer still over the button. Dragging off while held
// keeps the pointer-inside flag set (no leave comes while captured), so the look stays.
constexpr bool IsPressedLook(TPNGButtonPhase phase, bool pointerInside) {
  return phase == pbpPressed && pointerInside;
}

enum class ImageChoice : uint8_t { Down, Over, Faded, Normal };

struct ImageAvailability {
  bool down = false;   // ImageDown holds an image
  bool over = false;   // ImageOver holds an image
  bool faded = false;  // the faded copy holds an image
};

// First match wins; the normal image is the last resort even when it is empty.
ImageChoice ChooseImage(TPNGButtonPhase phase, bool pointerInside, bool enabled,
                        const ImageAvailability& images);

// What the layouts work from. `image` is the chosen image's size (0 x 0 when empty),
// `caption` the caption's one-line extent (0 x 0 when there is no caption).
struct ContentInput {
  TPNGButtonLayout layout = pbsImageAbove;
  Extent button;
  Extent image;
  bool hasCaption = false;
  Extent caption;
  bool pressedLook = false;
};

struct ContentPlacement {
  Point image;    // top-left of the image
  Point caption;  // top-left of the caption text
};

// The plain button's arrangement: a caption adds 4 to the image height, gaps of 5 beside
// the image, and a 2-pixel shift in the pressed look.
ContentPlacement PlainLayout(const ContentInput& in);

// The captioned button's own settings.
struct MarginSpacing {
  int margin = 0;
  int spacing = 0;
};

// Size a fitted captioned button takes (image and caption with margin and spacing). The
// caller fits only when AutoSize is on and the button is not aligned.
Extent FitSize(TPNGButtonLayout layout, const MarginSpacing& ms, Extent image, Extent caption);

// The captioned button's positions from its current size, with the 1-pixel pressed shift.
ContentPlacement MarginLayout(const ContentInput& in, const MarginSpacing& ms);

// Frames.
enum class FrameKind : uint8_t { None, FlatRaised, FlatSunken, FaceRaised, FaceSunken };

FrameKind ChooseFrame(TPNGButtonStyle style, TPNGButtonPhase phase, bool pointerInside);

// One-pixel flat frame: four strips, each filled with the light or the dark colour. The
// top-right and bottom-left corners belong to the right and bottom strips.
struct FrameStrip {
  Rect rect;
  bool light = false;  // button highlight when raised; the shadow takes the other strips
};
std::vector<FrameStrip> FlatFrameStrips(const Rect& r, bool sunken);

// The push-button face as a sequence of system edge drawings over shrinking rectangles.
enum class Bevel : uint8_t { RaisedOuter, RaisedInner, SunkenOuter, SunkenInner };
enum EdgeSide : uint8_t { kSideLeft = 1, kSideTop = 2, kSideRight = 4, kSideBottom = 8 };
constexpr uint8_t kSidesTopLeft = kSideLeft | kSideTop;
constexpr uint8_t kSidesBottomRight = kSideRight | kSideBottom;

struct EdgeStep {
  Rect rect;
  Bevel bevel = Bevel::RaisedOuter;
  uint8_t sides = 0;
  bool fillMiddle = false;
};
std::vector<EdgeStep> FaceEdgeSteps(const Rect& r, bool sunken);

// The rectangle the caption is clipped to once the frame is drawn: a flat frame takes one
// pixel off every side; the face and no frame leave the client rectangle whole.
Rect CaptionClip(FrameKind frame, const Rect& client);

}  // namespace widgets
