// The picture and the timer.
#include "controls/ExtCtrls_win.h"

#include <cstring>
#include <utility>

#include "base/Failure.h"
#include "controls/FormSite_win.h"
#include "image/BmpLimits.h"
#include "image/BmpReader.h"
#include "window/WindowClass_win.h"
#include "window/WindowProcedure_win.h"

namespace forms {

// ---- TImage -------------------------------------------------------------------------------

using bmpimage::limits::SizeAllowed;

// Starts at 105 by 105 with no picture: pixels_ stays empty, so Paint draws nothing until
// LoadBitmap or SetPicture fills it.
TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

TImage::~TImage() = default;

void TImage::LoadBitmap(const std::vector<uint8_t>& bytes) {
  const uint8_t* p = bytes.data();
  size_t size = bytes.size();
  // A stored picture may be prefixed with its class name (length byte, "TBitmap").
  if (size > 8 && p[0] == 7 && std::memcmp(p + 1, "TBitmap", 7) == 0) {
    // Skips the length byte and the seven name bytes, 8 in all; the test above needs more than 8
    // bytes, so at least one byte is left for the reader.
    p += 8;
    size -= 8;
  }
  bmpimage::BmpPicture picture;
  // ReadBmp returns a fault text, or null on success; the members change only after a successful
  // read, so a bad picture throws and leaves the old one shown.
  if (const char* fault = bmpimage::ReadBmp(p, size, picture)) throw EDesignError(fault);
  pixels_ = std::move(picture.bgrx);
  picture_width_ = picture.width;
  picture_height_ = picture.height;
  Invalidate();
}

std::vector<uint8_t> TImage::PictureRGBA() const {
  std::vector<uint8_t> rgba(pixels_.size());
  // Swaps bytes 0 and 2 of each group of four and makes the fourth opaque: BGRX (10, 20, 30, x)
  // becomes RGBA (30, 20, 10, 255); the i + 3 bound stops at the last whole pixel.
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    rgba[i + 0] = pixels_[i + 2];
    rgba[i + 1] = pixels_[i + 1];
    rgba[i + 2] = pixels_[i + 0];
    rgba[i + 3] = 255;
  }
  return rgba;
}

void TImage::SetPicture(int width, int height, const std::vector<uint8_t>& rgba) {
  // The size is checked before the byte count is computed from it.
  if (!SizeAllowed(width, height))
    throw EDesignError("picture size out of range");
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Data longer than needed is accepted and its excess ignored: 2 by 3 needs at least 24 bytes.
  if (rgba.size() < count * 4) throw EDesignError("picture data shorter than its size");
  std::vector<uint8_t> pixels(count * 4);
  for (size_t i = 0; i < count * 4; i += 4) {
    pixels[i + 0] = rgba[i + 2];
    pixels[i + 1] = rgba[i + 1];
    pixels[i + 2] = rgba[i + 0];
    // The fourth byte is left zero; a 32-bit BI_RGB bitmap does not use it.
    pixels[i + 3] = 0;
  }
  pixels_ = std::move(pixels);
  picture_width_ = width;
  picture_height_ = height;
  Invalidate();
}

void TImage::Paint() {
  // A look without pictures leaves them out: the form draws its colours instead.
  if (pixels_.empty() || !LookOf(*this).DrawsPictures()) return;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = picture_width_;
  bmi.bmiHeader.biHeight = -picture_height_;  // top-down rows
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  // Source and destination rectangles are the same size, so the picture is drawn 1:1 from the
  // canvas's top-left corner and never stretched.
  StretchDIBits(Canvas().Handle(), 0, 0, picture_width_, picture_height_, 0, 0, picture_width_, picture_height_,
                pixels_.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

bool TImage::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  if (name == "Picture.Data") {
    // Any other value kind for the picture is a design error, not ignored.
    if (value.kind != DesignValue::Kind::Binary) throw EDesignError("Picture.Data expects binary data");
    LoadBitmap(value.data);
  } else if (name == "Stretch" || name == "Center" || name == "Proportional" || name == "Transparent" ||
             name == "AutoSize" || name == "IncrementalDisplay") {
    // Drawn unscaled from the top-left corner, whatever the original settings said.
    value.AsBool();
  } else {
    return TGraphicControl::ReadProperty(name, value, reader);
  }
  return true;
}

// ---- TTimer -------------------------------------------------------------------------------

namespace {
// The only timer on the timer's own window; WindowMessage passes a WM_TIMER with any other id on
// to the default procedure.
constexpr UINT_PTR kTimerId = 1;
}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  // The hidden window, if any, is destroyed before the idle window classes are unregistered.
  window_.reset();
  UnregisterIdleWindowClasses();
}

void TTimer::SetEnabled(bool enabled) {
  // Each setter restarts the timer at once through Update; Loaded calls Update again once the
  // design has been read.
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  Update();
}

void TTimer::Loaded() { Update(); }

LRESULT TTimer::WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kTimerId) {
    Tick();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT TTimer::WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp) {
  (void)window_.release();
  class_ref_.Release();
  return DefWindowProcW(hwnd, WM_NCDESTROY, wp, lp);
}

void TTimer::Update() {
  // Any running timer stops first, so a new interval counts from now; disabled or a zero interval
  // leaves it stopped, with the window kept.
  if (window_) KillTimer(window_.get(), kTimerId);
  // OnTimer is a plain field, so whether one is assigned is asked at each tick instead.
  if (!enabled_ || interval_ == 0) return;
  if (!window_) {
    class_ref_.Acquire(kTimerWindowClass, WindowProcedure<TTimer>);
    // A message-only window: never shown, never enumerated with the thread's windows.
    HWND h = CreateWindowExW(0, WideClassName(kTimerWindowClass).data(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             ThisModule(), this);
    if (!h) {
      // Creation failed, so the class reference just taken is given back before the throw.
      class_ref_.Release();
      throw base::Failure("cannot create the timer window");
    }
    window_.reset(h);
  }
  // A failure here throws with the window kept and no timer running.
  if (!SetTimer(window_.get(), kTimerId, interval_, nullptr)) throw base::Failure("cannot start the timer");
}

void TTimer::Tick() {
  if (enabled_ && OnTimer) OnTimer(this);
}

bool TTimer::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  if (name == "Enabled") {
    SetEnabled(value.AsBool());
  } else if (name == "Interval") {
    int ms = value.AsInt();
    // Rejected before the cast, which would turn -1 into a huge unsigned interval.
    if (ms < 0) throw EDesignError("Interval must not be negative");
    SetInterval(static_cast<unsigned>(ms));
  } else if (name == "OnTimer") {
    OnTimer = reader.NotifyHandler(value.AsIdent());
  } else {
    return TComponent::ReadProperty(name, value, reader);
  }
  return true;
}

}  // namespace forms
