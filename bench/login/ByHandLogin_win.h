// The login dialog's windows made by hand, with plain Win32 calls and no code of the
// library: the floor the library's call is measured against (login_bench). What a host
// could hold before it starts (the pictures decoded into bitmaps at the screen's scale) is
// made by ByHandPictures; ShowByHandLogin does the rest, in the order the library's window
// does it, and runs its own loop until the window is closed.
#pragma once

#include <windows.h>

namespace bench {

// The background and the button pictures as bitmaps, at the screen's scale: the
// background opaque, the buttons' images premultiplied for AlphaBlend.
class ByHandPictures {
 public:
  // Reads assets/ (QZ_ASSETS_DIR) for a screen of `dpi`; Ready() says whether it could.
  // Touches no window and no display: a fresh process stays fresh.
  explicit ByHandPictures(int dpi);
  ~ByHandPictures();
  ByHandPictures(const ByHandPictures&) = delete;
  ByHandPictures& operator=(const ByHandPictures&) = delete;
  bool Ready() const { return background_ && pill_ && close_; }

  // The screen's resolution as the library reads it.
  static int ScreenDpi();
  int Dpi() const { return dpi_; }
  int Scaled(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }
  HBITMAP Background() const { return background_; }
  HBITMAP Pill() const { return pill_; }
  HBITMAP Close() const { return close_; }
  SIZE PillSize() const { return pill_size_; }
  SIZE CloseSize() const { return close_size_; }

 private:
  int dpi_ = 96;
  HBITMAP background_ = nullptr, pill_ = nullptr, close_ = nullptr;
  SIZE pill_size_{}, close_size_{};
};

// Registers the class, makes, shows and paints the dialog's windows, and returns when the
// window has been closed (WM_CLOSE) and the class unregistered again.
void ShowByHandLogin(const ByHandPictures& pictures);

}  // namespace bench
