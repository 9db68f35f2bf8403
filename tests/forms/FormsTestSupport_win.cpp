/*
 * Helpers shared by the forms tests. MakeBmp builds a 24-bit BMP file in memory and Hex turns
 * bytes into the text inside a Picture.Data brace. Gbk converts wide text with the system ANSI
 * code page, and StandardDesign assembles the common design that the tests extend. TProbe is a
 * graphic control that paints a flat colour and logs its mouse, click, double-click and destroy
 * events into the Log held in its static log field. TTestForm registers TProbe, then runs the
 * caller's handler registration, then reads the design, so the class and handler names exist when
 * the design uses them.
 */
#include "FormsTestSupport_win.h"

namespace formstest {

// ---- pictures ----------------------------------------------------------------------------

std::vector<uint8_t> MakeBmp(int width, int height, bool topDown, const std::function<COLORREF(int, int)>& f) {
  // Rows are padded to a multiple of 4 bytes; for example, width 7 gives 21 bytes, rounded up to
  // 24.
  size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  size_t dataSize = stride * height;
  // 54 bytes are the 14-byte file header plus the 40-byte info header, and the pixel data starts
  // there.
  std::vector<uint8_t> b(54 + dataSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A negative height marks rows stored top-down.
  put32(22, static_cast<uint32_t>(topDown ? -height : height));
  // One plane, written at byte 26.
  b[26] = 1;
  b[28] = 24;
  put32(34, static_cast<uint32_t>(dataSize));
  for (int y = 0; y < height; ++y) {
    // A bottom-up file stores the last row first, so y = 0 goes at the end of the data.
    size_t row = 54 + stride * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      COLORREF c = f(x, y);
      // Each pixel is stored as blue, green, red.
      b[row + x * 3 + 0] = GetBValue(c);
      b[row + x * 3 + 1] = GetGValue(c);
      b[row + x * 3 + 2] = GetRValue(c);
    }
  }
  return b;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Starts a new indented line every 32 bytes (64 hex digits), so the output also begins with a
    // line break.
    if (i % 32 == 0) out += "\n      ";
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string Gbk(const std::wstring& text) {
  // The first call only measures and the second writes. n is 0 for empty text or failure, which
  // gives "".
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// ---- probe -------------------------------------------------------------------------------

Log* TProbe::log = nullptr;

TProbe::TProbe(forms::TComponent* owner) : TGraphicControl(owner) {}

TProbe::~TProbe() {
  Write("destroy");
  // onDestroy runs after "destroy" is logged, while the probe is still whole.
  if (onDestroy) onDestroy(*this);
}

void TProbe::Write(const std::string& what) {
  // With log null, probes log nothing, so only tests that set a log see these entries.
  if (log) log->push_back(what + " " + Name());
}

// Handles Color and Overdraw itself and passes any other name to TGraphicControl, whose result
// tells the reader whether the name was known.
bool TProbe::ReadProperty(const std::string& name, const forms::DesignValue& value, forms::DesignReader& reader) {
  if (name == "Color") {
    color = forms::ColorToRGB(forms::ReadColor(value));
  } else if (name == "Overdraw") {
    overdraw = value.AsInt();
  } else {
    return TGraphicControl::ReadProperty(name, value, reader);
  }
  return true;
}

void TProbe::Paint() {
  ++paints;
  HDC dc = Canvas().Handle();
  HBRUSH brush = CreateSolidBrush(color);
  // Overdraw widens the fill by that many pixels on every side, beyond the probe's own bounds.
  RECT r{-overdraw, -overdraw, Width() + overdraw, Height() + overdraw};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // A black dot at the probe's own origin shows where the viewport was put.
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
}

namespace {
const char* ButtonName(forms::TMouseButton b) { return b == forms::mbLeft ? "L" : b == forms::mbRight ? "R" : "M"; }
std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

void TProbe::MouseDown(forms::TMouseButton b, forms::TShiftState s, int x, int y) {
  // The press that follows a double-click comes right after its DblClick: "down2".
  const bool second = pressAfterDouble_;
  pressAfterDouble_ = false;
  Write(std::string("down") + (second ? "2" : "") + " " + ButtonName(b) + " " + Pos(x, y));
  TGraphicControl::MouseDown(b, s, x, y);
}
void TProbe::MouseUp(forms::TMouseButton b, forms::TShiftState s, int x, int y) {
  Write(std::string("up ") + ButtonName(b) + " " + Pos(x, y));
  TGraphicControl::MouseUp(b, s, x, y);
}
void TProbe::MouseMove(forms::TShiftState s, int x, int y) {
  Write("move " + Pos(x, y));
  TGraphicControl::MouseMove(s, x, y);
}
void TProbe::Click() {
  Write("click");
  TGraphicControl::Click();
}
void TProbe::DblClick() {
  Write("dbl");
  pressAfterDouble_ = true;
  TGraphicControl::DblClick();
}
void TProbe::CMMouseEnter() { Write("enter"); }
void TProbe::CMMouseLeave() { Write("leave"); }

void RegisterProbeClass() {
  forms::RegisterComponentClass("TProbe", [](forms::TComponent* owner) -> forms::TComponent* {
    // The new probe is created owned by the design's owner.
    return owner->CreateOwned<TProbe>();
  });
}

// ---- test form ---------------------------------------------------------------------------

TTestForm::TTestForm(const std::string& design, const std::function<void(TTestForm&)>& registerHandlers)
    : TForm(nullptr) {
  RegisterProbeClass();
  if (registerHandlers) registerHandlers(*this);
  ReadDesign(design);
}


std::string StandardDesign(const std::string& extraRootProperties, const std::string& extraChildren) {
  // Built once per program and reused by every call.
  static const std::string picture =
      Hex(MakeBmp(320, 180, false, [](int x, int y) { return RGB(x % 200, y, 90); }));
  // The scaling tests find "PixelsPerInch = 96" and "TextHeight = 13" by text search, so these
  // lines must keep that exact form.
  return "object TestFrm: TTestFrm\n"
         "  Left = 10\n"
         "  Top = 10\n"
         "  BorderStyle = bsNone\n"
         "  Caption = #27979#35797#31383#21475\n"
         "  ClientHeight = 180\n"
         "  ClientWidth = 320\n"
         "  Color = clBtnFace\n"
         "  Font.Charset = DEFAULT_CHARSET\n"
         "  Font.Color = clWindowText\n"
         "  Font.Height = -11\n"
         "  Font.Name = 'Tahoma'\n"
         "  Font.Style = []\n"
         "  FormStyle = fsStayOnTop\n"
         "  OldCreateOrder = False\n"
         "  Position = poScreenCenter\n"
         "  TransparentColor = True\n"
         "  TransparentColorValue = clFuchsia\n"
         "  PixelsPerInch = 96\n"
         "  TextHeight = 13\n" +
         extraRootProperties +
         "  object img1: TImage\n"
         "    Left = 0\n    Top = 0\n    Width = 320\n    Height = 180\n    Align = alClient\n"
         "    Picture.Data = {" + picture + "}\n"
         "  end\n"
         "  object probeA: TProbe\n    Left = 20\n    Top = 40\n    Width = 60\n    Height = 40\n"
         "    Color = clRed\n  end\n"
         "  object probeB: TProbe\n    Left = 60\n    Top = 60\n    Width = 60\n    Height = 40\n"
         "    Color = clBlue\n  end\n"
         "  object lblTitle: TRzLabel\n    Left = 10\n    Top = 7\n"
         "    Caption = '" + Gbk(L"用户登录") + "'\n"
         "    Font.Color = 15263976\n    Font.Height = -12\n    ParentFont = False\n    Transparent = True\n"
         "  end\n"
         "  object edSecond: TRzEdit\n    Left = 150\n    Top = 120\n    Width = 150\n    Height = 21\n"
         "    MaxLength = 5\n    PasswordChar = '*'\n    TabOrder = 1\n  end\n"
         "  object edFirst: TRzEdit\n    Left = 150\n    Top = 90\n    Width = 150\n    Height = 21\n"
         "    TabOrder = 0\n  end\n" +
         extraChildren + "end\n";
}

}  // namespace formstest
