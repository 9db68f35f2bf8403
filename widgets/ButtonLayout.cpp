/*
 * Turns a button's phase, pointer flag, style and sizes into decisions, with no drawing and no
 * state kept between calls. It decides which image and frame to show, where image and caption sit,
 * what size a fitted button takes, and which rectangles make up its frame. The painting code fills
 * a ContentInput, passes it to one of the two layouts and draws the frame pieces in the order
 * returned here.
 */
#include "widgets/ButtonLayout.h"

#include <algorithm>

namespace widgets {

ImageChoice ChooseImage(TPNGButtonPhase phase, bool pointerInside, bool enabled,
                        const ImageAvailability& images) {
  // Down is tested first, so a pressed button under the pointer with both images set shows Down,
  // not Over.
  if (IsPressedLook(phase, pointerInside) && images.down) return ImageChoice::Down;
  // A disabled button under the pointer keeps the flag but must not look hot.
  if (pointerInside && images.over && enabled) return ImageChoice::Over;
  // A missing Down, Over or faded image simply falls through, ending at Normal.
  if (phase == pbpDisabled && images.faded) return ImageChoice::Faded;
  return ImageChoice::Normal;
}

ContentPlacement PlainLayout(const ContentInput& in) {
  const int width = in.button.cx, height = in.button.cy;
  const int w = in.image.cx;
  // Worked example for pbsImageAbove: button 75x50, image 16x16, caption 30x13. Then h = 20, image
  // = (Half(59), Half(50-20-13)) = (29, 8), caption.y = 8 + 20 = 28, caption.x = Half(45) = 22.
  const int h = in.image.cy + (in.hasCaption ? 4 : 0);
  const int cx = in.hasCaption ? in.caption.cx : 0;
  const int cy = in.hasCaption ? in.caption.cy : 0;
  const int s = in.pressedLook ? 2 : 0;

  ContentPlacement p;
  // Each piece starts centred on its own; the switch below then rewrites one axis per layout.
  p.image = {Half(width - w) + s, Half(height - h)};
  p.caption = {Half(width - cx) + s, Half(height - cy)};

  switch (in.layout) {
    case pbsImageAbove:
      p.image.y = Half(height - h - cy);
      p.caption.y = p.image.y + h;
      break;
    case pbsImageBellow:
      p.caption.y = Half(height - h - cy);
      p.image.y = p.caption.y + cy;
      break;
    case pbsImageLeft:
      // The combined width w + cx is centred, and the 5-pixel gap goes after the first piece.
      p.image.x = Half(width - w - cx);
      p.caption.x = p.image.x + w + 5;
      break;
    case pbsImageRight:
      p.caption.x = Half(width - w - cx);
      p.image.x = p.caption.x + cx + 5;
      break;
    case pbsImageMiddle:
      p.caption.x = Half(width - cx);
      break;
  }
  // The vertical pressed shift is added after the switch because the above and below cases
  // overwrite y.
  p.image.y += s;
  p.caption.y += s;
  return p;
}

// Example for pbsImageLeft with margin 4, spacing 3, image 16x16 and caption 40x13: {8 + 16 + 3 +
// 40, 8 + max(13, 16)} = {67, 24}.
Extent FitSize(TPNGButtonLayout layout, const MarginSpacing& ms, Extent image, Extent caption) {
  const int m2 = 2 * ms.margin;
  switch (layout) {
    case pbsImageAbove:
    case pbsImageBellow:
      return {m2 + std::max(caption.cx, image.cx), m2 + image.cy + ms.spacing + caption.cy};
    case pbsImageLeft:
    case pbsImageRight:
      return {m2 + image.cx + ms.spacing + caption.cx, m2 + std::max(caption.cy, image.cy)};
    case pbsImageMiddle:
      // The caption sits over the image here, so its height does not count.
      return {m2 + std::max(caption.cx, image.cx), m2 + image.cy + ms.spacing};
  }
  // Reached only for a layout value outside the five enumerators.
  return {0, 0};
}

// The margin pins the leading edge of the first piece, and the other axis is centred. Unlike
// PlainLayout, a caption adds no extra height. For pbsImageAbove with width 60, margin 4, spacing
// 3 and a 16x16 image: image = (22, 4), caption.y = 4 + 16 + 3 = 23.
ContentPlacement MarginLayout(const ContentInput& in, const MarginSpacing& ms) {
  const int width = in.button.cx, height = in.button.cy;
  const int w = in.image.cx, h = in.image.cy;
  const int cx = in.hasCaption ? in.caption.cx : 0;
  const int cy = in.hasCaption ? in.caption.cy : 0;
  const int m = ms.margin, sp = ms.spacing;

  ContentPlacement p;
  switch (in.layout) {
    case pbsImageAbove:
      p.image = {Half(width - w), m};
      p.caption = {Half(width - cx), m + h + sp};
      break;
    case pbsImageBellow:
      p.image = {Half(width - w), m + cy + sp};
      p.caption = {Half(width - cx), m};
      break;
    case pbsImageLeft:
      p.image = {m, Half(height - h)};
      p.caption = {m + w + sp, Half(height - cy)};
      break;
    case pbsImageRight:
      p.image = {m + cx + sp, Half(height - h)};
      p.caption = {m, Half(height - cy)};
      break;
    case pbsImageMiddle:
      p.image = {Half(width - w), m};
      p.caption = {Half(width - cx), Half(height - cy)};
      break;
  }
  if (in.pressedLook) {
    p.image.x += 1;
    p.image.y += 1;
    p.caption.x += 1;
    p.caption.y += 1;
  }
  return p;
}

// A flat button shows a frame only while hot or pressed, a default button always shows a face, and
// pbsNoFrame never shows a frame.
FrameKind ChooseFrame(TPNGButtonStyle style, TPNGButtonPhase phase, bool pointerInside) {
  const bool pressedLook = IsPressedLook(phase, pointerInside);
  switch (style) {
    case pbsFlat:
      if (phase == pbpDisabled) return FrameKind::None;
      if (pressedLook) return FrameKind::FlatSunken;
      // Phase pressed with the pointer flag clear lands here and gets the raised frame, not the
      // sunken one.
      if (pointerInside || phase == pbpPressed) return FrameKind::FlatRaised;
      return FrameKind::None;
    case pbsDefault:
      return pressedLook ? FrameKind::FaceSunken : FrameKind::FaceRaised;
    case pbsNoFrame:
      return FrameKind::None;
  }
  return FrameKind::None;
}

// Example for r = {0,0,10,5}: top {0,0,9,1}, left {0,0,1,4}, right {9,0,10,5}, bottom {0,4,10,5}.
std::vector<FrameStrip> FlatFrameStrips(const Rect& r, bool sunken) {
  const bool topLeftLight = !sunken;
  return {
      {{r.left, r.top, r.right - 1, r.top + 1}, topLeftLight},         // top, less its right end
      {{r.left, r.top, r.left + 1, r.bottom - 1}, topLeftLight},       // left, less its bottom end
      {{r.right - 1, r.top, r.right, r.bottom}, !topLeftLight},        // right, both corners
      {{r.left, r.bottom - 1, r.right, r.bottom}, !topLeftLight},      // bottom, both corners
  };
}

// The order matters: each DrawEdge paints over the previous one. Only the last step fills the
// middle, on a rectangle already shrunk past the outer edges.
std::vector<EdgeStep> FaceEdgeSteps(const Rect& r, bool sunken) {
  std::vector<EdgeStep> steps;
  if (sunken) {
    steps.push_back({r, Bevel::SunkenInner, kSidesTopLeft, false});
    steps.push_back({r, Bevel::SunkenOuter, kSidesBottomRight, false});
    const Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    steps.push_back({inner, Bevel::SunkenOuter, kSidesTopLeft, true});
  } else {
    steps.push_back({r, Bevel::RaisedOuter, kSidesBottomRight, false});
    Rect inner{r.left, r.top, r.right - 1, r.bottom - 1};
    steps.push_back({inner, Bevel::RaisedInner, kSidesTopLeft, false});
    inner.left += 1;
    inner.top += 1;
    steps.push_back({inner, Bevel::RaisedInner, kSidesBottomRight, true});
  }
  return steps;
}

// The one-pixel inset matches the strips of FlatFrameStrips, so caption text cannot paint over a
// flat frame.
Rect CaptionClip(FrameKind frame, const Rect& client) {
  if (frame == FrameKind::FlatRaised || frame == FrameKind::FlatSunken)
    return {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  return client;
}

}  // namespace widgets
