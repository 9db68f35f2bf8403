// The form painted: its colour, then its windowless controls, then the focus cue of the
// focused one, double-buffered.
#include "Forms.h"

#include <algorithm>

#include "WinHandles.h"

namespace forms {

void TForm::Paint(HDC dc, const RECT& area) {
  // Both sizes are clamped to at least 1, so a form with a zero-sized client still gets a valid
  // bitmap; the whole client is drawn into the buffer, though only `area` is copied to the screen.
  int w = std::max(1, client_width_), h = std::max(1, client_height_);
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  if (!memory || !bitmap) return;
  SelectScope selectBitmap(memory.get(), bitmap.get());
  {
    UniqueBrush brush(CreateSolidBrush(ColorToRGB(color_)));
    RECT all{0, 0, w, h};
    ::FillRect(memory.get(), &all, brush.get());
  }
  // Iterates a copy of the list, so a paint handler that adds or removes controls cannot upset the
  // loop; later controls paint over earlier ones, the order the mouse router hit-tests in reverse.
  for (TControl* c : std::vector<TControl*>(Controls())) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible()) continue;
    RECT bounds = g->BoundsRect(), overlap;
    if (!IntersectRect(&overlap, &bounds, &area)) continue;
    // The saved state brings back the origin and clip when `saved` leaves scope, so each control
    // draws from its own (0,0), cut to its own size.
    SavedDc saved(memory.get());
    SetViewportOrgEx(memory.get(), g->Left(), g->Top(), nullptr);
    IntersectClipRect(memory.get(), 0, 0, g->Width(), g->Height());
    TCanvas canvas(memory.get());
    g->PaintOn(canvas);
  }
  if (TControl* focused = FocusCueControl()) {
    // The cue rectangle is in the control's own coordinates; its position moves it into the
    // client.
    RECT cue = focused->FocusCueRect();
    OffsetRect(&cue, focused->Left(), focused->Top());
    ::DrawFocusRect(memory.get(), &cue);
  }
  // Only the damaged area is copied, taken from the same coordinates in the buffer.
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), area.left, area.top,
         SRCCOPY);
}

}  // namespace forms
