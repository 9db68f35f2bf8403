#include "login/ScaledArtwork_win.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/ArtworkScale.h"
#include "controls/ExtCtrls_win.h"
#include "base/CallPhases.h"
#include "base/ModuleResource_win.h"
#include "image/PngImage.h"
#include "image/Resample.h"
#include "widgets/pngextra.h"

namespace assets {
namespace {

using pngimage::TPNGObject;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight, rows top-down
};

// The resource "<family>_<percent>" of this library as a picture; empty when it is
// missing or does not decode.
Picture StoredPicture(const char* family, int percent) {
  const std::string name = std::string(family) + "_" + std::to_string(percent);
  const base::ResourceBytes stored = base::FindModuleResource(name.c_str());
  if (stored.size == 0) return {};
  try {
    TPNGObject png;
    png.LoadFromBytes(stored.data, stored.size);
    return {png.Width(), png.Height(), png.ToRGBA8()};
  } catch (const pngimage::EPNGError&) {
    return {};
  }
}

// One picture of the window at width x height: drawn from the stored scale when there is
// such a picture, else from the design's, which `design()` gives only then. Both pill
// buttons ask for the same pictures at the same size, so each family's result is drawn once
// and handed out again.
class Redrawer {
 public:
  explicit Redrawer(int percent) : percent_(percent) {}

  template <class DesignPicture>
  const std::vector<uint8_t>& Draw(const char* family, const DesignPicture& design, int width, int height) {
    for (const Drawn& d : drawn_)
      if (d.family == family && d.width == width && d.height == height) return d.rgba;
    Picture from = percent_ == 100 ? Picture{} : StoredPicture(family, percent_);
    if (from.rgba.empty()) from = design();
    drawn_.push_back({family, width, height, pngimage::ResampleRGBA8(from.rgba, from.width, from.height, width, height)});
    return drawn_.back().rgba;
  }

  // A button image redrawn to its design size times num/den, rounded as the layout rounds;
  // empty when there is nothing to draw.
  TPNGObject Rescaled(const TPNGObject& image, const char* family, int num, int den) {
    TPNGObject scaled;
    if (image.Empty()) return scaled;
    const int width = MulDiv(image.Width(), num, den), height = MulDiv(image.Height(), num, den);
    if (width <= 0 || height <= 0) return scaled;
    const auto design = [&] { return Picture{image.Width(), image.Height(), image.ToRGBA8()}; };
    scaled.AssignRGBA8(width, height, Draw(family, design, width, height).data());
    return scaled;
  }

 private:
  struct Drawn {
    std::string family;
    int width, height;
    std::vector<uint8_t> rgba;
  };
  int percent_;
  std::vector<Drawn> drawn_;
};

}  // namespace

namespace {
void UseScaledArtworkOn(int num, int den, forms::TImage& background, const ScaledButton* first,
                        const ScaledButton* last) {
  if (num == den || num <= 0 || den <= 0) return;
  Redrawer redraw(ChooseArtworkScale(num, den));

  if (background.PictureWidth() > 0 && background.Width() > 0 && background.Height() > 0) {
    const auto design = [&] {
      return Picture{background.PictureWidth(), background.PictureHeight(), background.PictureRGBA()};
    };
    background.SetPicture(background.Width(), background.Height(),
                          redraw.Draw("BACKGROUND", design, background.Width(), background.Height()));
  }

  for (const ScaledButton* it = first; it != last; ++it) {
    const ScaledButton& b = *it;
    // Through the setters, so the faded copy is made from the redrawn normal image.
    TPNGObject normal = redraw.Rescaled(b.button->ImageNormal(), b.normalFamily, num, den);
    TPNGObject over = redraw.Rescaled(b.button->ImageOver(), b.overFamily, num, den);
    if (!normal.Empty()) b.button->SetImageNormal(&normal);
    if (!over.Empty()) b.button->SetImageOver(&over);
  }
}
}  // namespace

void UseScaledArtwork(int num, int den, forms::TImage& background, std::initializer_list<ScaledButton> buttons) {
  UseScaledArtworkOn(num, den, background, buttons.begin(), buttons.end());
}

ScaledArtwork::ScaledArtwork(forms::TImage& background, std::initializer_list<ScaledButton> buttons)
    : background_(&background) {
  for (const ScaledButton& b : buttons) buttons_.push_back({b, {}, {}});
}

void ScaledArtwork::KeepDesignPictures() {
  if (background_->PictureWidth() > 0) {
    width_ = background_->PictureWidth();
    height_ = background_->PictureHeight();
    rgba_ = background_->PictureRGBA();
  }
  for (KeptButton& k : buttons_) {
    k.normal = k.button.button->ImageNormal();
    k.over = k.button.button->ImageOver();
  }
  kept_ = true;
}

void ScaledArtwork::Use(int num, int den) {
  const callphase::Scope phase(callphase::Phase::Pictures);
  if (changed_) {
    // The design's pictures again, for the new scale to be drawn from.
    if (!rgba_.empty()) background_->SetPicture(width_, height_, rgba_);
    for (KeptButton& k : buttons_) {
      if (!k.normal.Empty()) k.button.button->SetImageNormal(&k.normal);
      if (!k.over.Empty()) k.button.button->SetImageOver(&k.over);
    }
    changed_ = false;
  }
  if (num == den) return;
  // Until now the controls hold the design's own pictures: kept before the first redraw.
  if (!kept_) KeepDesignPictures();
  std::vector<ScaledButton> buttons;
  for (const KeptButton& k : buttons_) buttons.push_back(k.button);
  UseScaledArtworkOn(num, den, *background_, buttons.data(), buttons.data() + buttons.size());
  changed_ = true;
}

}  // namespace assets
