/*
 * Draws the login dialog with plain Win32 and GDI calls. The pictures are read from disk,
 * resampled to the screen's DPI and kept as bitmaps in ByHandPictures. ShowByHandLogin then
 * registers a class, creates a layered, topmost pop-up with two edit boxes, and runs its own
 * message loop until the window is destroyed. Paint reaches the pictures and fonts only through
 * g_window, which ShowByHandLogin sets before creating the window and clears after the loop, so
 * painting must happen within that call. Every position is given in 96-dpi design pixels and
 * scaled with MulDiv.
 */
#include "ByHandLogin_win.h"

#include <cstdio>
#include <string>
#include <vector>

#include "UiTestHost.h"
#include "image/BmpReader.h"
#include "image/PngImage.h"
#include "image/Resample.h"

namespace bench {

namespace {

// Reads the whole file in 16 KiB chunks; a file that cannot be opened yields an empty vector
// rather than an error.
std::vector<uint8_t> AssetBytes(const char* name) {
  std::vector<uint8_t> bytes;
  const std::string path = qztest::ToWindowsPath(std::string(QZ_ASSETS_DIR) + "/" + name);
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[16384];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
  }
  return bytes;
}

// Straight RGBA pixels redrawn at `width` x `height`, premultiplied into a top-down 32-bit DIB.
HBITMAP PremultipliedBitmap(const std::vector<uint8_t>& rgba, int fromWidth, int fromHeight, int width, int height) {
  const std::vector<uint8_t> pixels = pngimage::ResampleRGBA8(rgba, fromWidth, fromHeight, width, height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so its rows are in the same order as the resampled
  // RGBA rows and the loop below can copy index for index.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  // Swaps R and B into the DIB's BGRA order and multiplies each colour by alpha, as AlphaBlend
  // with AC_SRC_ALPHA expects; e.g. red 200 at alpha 128 becomes 200*128/255 = 100.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    out[i] = static_cast<uint8_t>(pixels[i + 2] * a / 255);
    out[i + 1] = static_cast<uint8_t>(pixels[i + 1] * a / 255);
    out[i + 2] = static_cast<uint8_t>(pixels[i] * a / 255);
    out[i + 3] = static_cast<uint8_t>(a);
  }
  return bitmap;
}

HBITMAP PngBitmap(const char* name, int dpi, SIZE& size) {
  pngimage::TPNGObject png;
  try {
    png.LoadFromBytes(AssetBytes(name));
  } catch (const pngimage::EPNGError&) {
    return nullptr;
  }
  // The image's own pixels count as design pixels: a 40-pixel image at 144 dpi becomes MulDiv(40,
  // 144, 96) = 60; `size` is set only when decoding succeeded.
  size = SIZE{MulDiv(png.Width(), dpi, 96), MulDiv(png.Height(), dpi, 96)};
  return PremultipliedBitmap(png.ToRGBA8(), png.Width(), png.Height(), size.cx, size.cy);
}

HBITMAP BackgroundBitmap(int dpi) {
  const std::vector<uint8_t> bytes = AssetBytes("background.bmp");
  bmpimage::BmpPicture bmp;
  // A nonzero result from ReadBmp is taken as failure, as is a missing file.
  if (bytes.empty() || bmpimage::ReadBmp(bytes.data(), bytes.size(), bmp)) return nullptr;
  // Four bytes per pixel in both layouts; alpha 255 keeps the colours unchanged through
  // premultiplication, so the background stays opaque.
  std::vector<uint8_t> rgba(bmp.bgrx.size());
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = bmp.bgrx[i + 2];
    rgba[i + 1] = bmp.bgrx[i + 1];
    rgba[i + 2] = bmp.bgrx[i];
    rgba[i + 3] = 255;
  }
  return PremultipliedBitmap(rgba, bmp.width, bmp.height, MulDiv(320, dpi, 96), MulDiv(180, dpi, 96));
}

// ---- the window ---------------------------------------------------------------------------

constexpr wchar_t kClassName[] = L"QzBenchByHandLogin";
constexpr UINT_PTR kTimerId = 1;

// One text of the design: where (design pixels), which font, what colour.
enum FontKind { kLabelFont, kTitleFont, kButtonFont, kFontKinds };
// One entry of kTexts; `format` is one of the DrawText flag sets kLeft or kCentred below.
struct Text {
  RECT at;  // design pixels; a button's text is centred in it
  FontKind font;
  COLORREF color;
  const wchar_t* text;
  UINT format;
};

// DT_NOCLIP lets a left-aligned label run past its box; DT_VCENTER only works together with
// DT_SINGLELINE.
constexpr UINT kLeft = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP | DT_NOCLIP;
constexpr UINT kCentred = DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER;
constexpr COLORREF kTitleGrey = RGB(0xE8, 0xE8, 0xE8), kLinkGrey = RGB(0x80, 0x80, 0x80), kInk = RGB(0, 0, 0);

const Text kTexts[] = {
    {{10, 7, 58, 21}, kTitleFont, kTitleGrey, L"\x7528\x6237\x767B\x5F55", kLeft},        // 用户登录
    {{15, 56, 55, 69}, kLabelFont, kInk, L"\x7528\x6237\x540D:", kLeft},                 // 用户名:
    {{15, 88, 55, 101}, kLabelFont, kInk, L"\x5BC6    \x7801:", kLeft},                   // 密    码:
    {{258, 56, 306, 69}, kLabelFont, kLinkGrey, L"\x7528\x6237\x6CE8\x518C", kLeft},      // 用户注册
    {{258, 87, 306, 100}, kLabelFont, kLinkGrey, L"\x5FD8\x8BB0\x5BC6\x7801", kLeft},     // 忘记密码
    {{79, 138, 165, 166}, kButtonFont, kInk, qztest::zh::kLoginCaption, kCentred},        // 用户登陆
    {{167, 138, 253, 167}, kButtonFont, kInk, L"\x9000\x51FA", kCentred},                 // 退出
};

// fonts is indexed by FontKind, so the order of its initialisers must follow that enum.
struct ByHandWindow {
  const ByHandPictures* pictures;
  HFONT fonts[kFontKinds];
};
ByHandWindow* g_window = nullptr;  // one at a time, on the benchmark's thread

RECT Scaled(const ByHandPictures& p, const RECT& r) {
  return RECT{p.Scaled(r.left), p.Scaled(r.top), p.Scaled(r.right), p.Scaled(r.bottom)};
}

void Paint(HWND hwnd) {
  const ByHandPictures& p = *g_window->pictures;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HDC source = CreateCompatibleDC(dc);
  // The original bitmap is kept so that it can be selected back before DeleteDC, leaving none of
  // the pictures selected into the deleted DC.
  HGDIOBJ before = SelectObject(source, p.Background());
  BitBlt(dc, 0, 0, p.Scaled(320), p.Scaled(180), source, 0, 0, SRCCOPY);
  // Constant alpha 255 together with AC_SRC_ALPHA uses each pixel's own alpha, which is why the
  // button images are premultiplied.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  struct Button {
    RECT at;
    HBITMAP image;
    SIZE size;
    bool centredDown;
  } buttons[] = {{Scaled(p, {293, 5, 310, 21}), p.Close(), p.CloseSize(), true},
                 {Scaled(p, {79, 138, 165, 166}), p.Pill(), p.PillSize(), false},
                 {Scaled(p, {167, 138, 253, 167}), p.Pill(), p.PillSize(), false}};
  for (const Button& b : buttons) {
    SelectObject(source, b.image);
    // Centred across the box; only the close button is centred down as well, the pills sit on the
    // box's top. E.g. a 16-pixel-wide close image: x = (293 + 310 - 16) / 2 = 293.
    const int x = (b.at.left + b.at.right - b.size.cx) / 2;
    const int y = b.centredDown ? (b.at.top + b.at.bottom - b.size.cy) / 2 : b.at.top;
    AlphaBlend(dc, x, y, b.size.cx, b.size.cy, source, 0, 0, b.size.cx, b.size.cy, blend);
  }
  SelectObject(source, before);
  DeleteDC(source);
  SetBkMode(dc, TRANSPARENT);
  // The DC's font is saved and put back after the loop, so that none of the created fonts stays
  // selected when they are deleted.
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  for (const Text& t : kTexts) {
    SelectObject(dc, g_window->fonts[t.font]);
    SetTextColor(dc, t.color);
    RECT r = Scaled(p, t.at);
    DrawTextW(dc, t.text, -1, &r, t.format);
  }
  SelectObject(dc, font);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ByHandProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_TIMER:
      return 0;  // where the dialog watches the foreground window
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // PostQuitMessage ends the message loop in ShowByHandLogin, which then frees the fonts.
      KillTimer(hwnd, kTimerId);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HFONT Tahoma(const ByHandPictures& p, int height, int weight) {
  LOGFONTW lf{};
  // A negative height asks for the character height in pixels, scaled to the screen's DPI like
  // everything else.
  lf.lfHeight = p.Scaled(height);
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(lf.lfFaceName, L"Tahoma");
  return CreateFontIndirectW(&lf);
}

HWND EditBox(HWND parent, const ByHandPictures& p, const RECT& at, DWORD style, int limit, HFONT font) {
  const RECT r = Scaled(p, at);
  HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | style,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  // The box only uses the font; ShowByHandLogin deletes it after the loop, once the boxes are
  // gone.
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Caps typed characters: 20 in the user box and 16 in the password box.
  SendMessageW(box, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  return box;
}

}  // namespace

int ByHandPictures::ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

ByHandPictures::ByHandPictures(int dpi) : dpi_(dpi) {
  background_ = BackgroundBitmap(dpi_);
  pill_ = PngBitmap("pill_normal.png", dpi_, pill_size_);
  close_ = PngBitmap("close_normal.png", dpi_, close_size_);
}

ByHandPictures::~ByHandPictures() {
  // Deletes only the bitmaps that were made; copying is deleted in the class, so each handle is
  // freed once.
  for (HBITMAP b : {background_, pill_, close_})
    if (b) DeleteObject(b);
}

void ShowByHandLogin(const ByHandPictures& pictures) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ByHandProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  ByHandWindow window{&pictures,
                      {Tahoma(pictures, -11, FW_NORMAL), Tahoma(pictures, -12, FW_NORMAL), Tahoma(pictures, -12, FW_BOLD)}};
  g_window = &window;

  // In the library's order: the pop-up, its colour key, topmost, its boxes, the timer, the
  // centred place, shown; activation then gives the first box the focus.
  const int width = pictures.Scaled(320), height = pictures.Scaled(180);
  HWND hwnd = CreateWindowExW(0, kClassName, qztest::zh::kLoginCaption, WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                              0, 0, width, height, nullptr, nullptr, instance, nullptr);
  // WS_EX_LAYERED is added after creation; the colour key then makes every pixel of that exact
  // colour transparent.
  SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd, RGB(255, 0, 255), 0, LWA_COLORKEY);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND user = EditBox(hwnd, pictures, {63, 53, 251, 74}, 0, 20, window.fonts[kLabelFont]);
  HWND password = EditBox(hwnd, pictures, {63, 85, 251, 106}, ES_PASSWORD, 16, window.fonts[kLabelFont]);
  SendMessageW(password, EM_SETPASSWORDCHAR, '*', 0);
  SetTimer(hwnd, kTimerId, 200, nullptr);
  // Centred on the primary screen: a 1920-pixel-wide screen and a 320-pixel-wide window give x =
  // 800.
  SetWindowPos(hwnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(user);

  MSG msg;
  BOOL got;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Cleared before the fonts are deleted, so that no later Paint can reach a freed window state.
  g_window = nullptr;
  for (HFONT f : window.fonts) DeleteObject(f);
  UnregisterClassW(kClassName, instance);
}

}  // namespace bench
