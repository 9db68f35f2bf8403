// The picture and the timer a design may name. Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "controls/Controls_win.h"
#include "design/Design_win.h"
#include "window/WindowScopes_win.h"
#include "window/WindowClass_win.h"

namespace forms {

// Shows a bitmap at its own size from the top-left corner; nothing outside it.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  // Loads BMP file bytes, as the design stores them (image/BmpReader.h). Throws EDesignError.
  void LoadBitmap(const std::vector<uint8_t>& fileBytes);
  int PictureWidth() const { return picture_width_; }
  int PictureHeight() const { return picture_height_; }
  // The picture as straight RGBA rows, top-down (opaque: a bitmap has no alpha).
  std::vector<uint8_t> PictureRGBA() const;
  // Replaces the picture by straight RGBA rows, top-down; the alpha is dropped, as the
  // picture is drawn opaque. Throws EDesignError for a size out of range or short data.
  void SetPicture(int width, int height, const std::vector<uint8_t>& rgba);

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;

 protected:
  void Paint() override;

 private:
  int picture_width_ = 0, picture_height_ = 0;
  std::vector<uint8_t> pixels_;  // 32-bit BGRX rows top-down, as a DIB section wants
};

// Raises OnTimer every Interval milliseconds while enabled, through the thread's message
// queue (a hidden window of its own). Destroyed with its owner.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetInterval(unsigned ms);

  TNotifyEvent OnTimer;

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;
  void Loaded() override;

  // Internal: the timer window's messages (see WindowProcedure_win.h).
  LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp);

 private:
  void Update();
  void Tick();
  bool enabled_ = true;
  unsigned interval_ = 1000;
  UniqueWindow window_;       // the hidden window the ticks arrive at
  WindowClassRef class_ref_;  // the timer window's reference on its class
};

}  // namespace forms
