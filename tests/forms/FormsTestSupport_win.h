// Helpers of the form toolkit's tests alone: a test form built from design text, a
// windowless probe control that records the notifications it receives, and picture data.
// Waiting, the watchdog, real input and screen pixels come from the shared harness
// (WinHarness.h). Windows-only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "form/Forms_win.h"
#include "WinHarness.h"

namespace formstest {

// A 24-bit BMP file of the given size whose pixel (x, y) has colour f(x, y) (COLORREF).
std::vector<uint8_t> MakeBmp(int width, int height, bool topDown, const std::function<COLORREF(int, int)>& f);
std::string Hex(const std::vector<uint8_t>& bytes);

// The notifications a probe received, as text lines: "enter A", "move A 5,5", "down A L",
// "click A", "up A L", "dbl A", "leave A", "destroy A".
using Log = std::vector<std::string>;

// A windowless control that fills itself with its colour and records what it is told.
class TProbe : public forms::TGraphicControl {
 public:
  explicit TProbe(forms::TComponent* owner);
  ~TProbe() override;
  static Log* log;  // where every probe writes; set by the test
  COLORREF color = RGB(255, 0, 0);
  // Paints a rectangle this much larger than the probe on every side (clipping test).
  int overdraw = 0;
  int paints = 0;  // how often Paint ran
  // Called from the destructor (teardown order checks).
  std::function<void(TProbe&)> onDestroy;
  bool ReadProperty(const std::string& name, const forms::DesignValue& value, forms::DesignReader& reader) override;
  void SetStyle(forms::TControlStyle style) { SetControlStyle(style); }

 protected:
  void Paint() override;
  void MouseDown(forms::TMouseButton b, forms::TShiftState s, int x, int y) override;
  void MouseUp(forms::TMouseButton b, forms::TShiftState s, int x, int y) override;
  void MouseMove(forms::TShiftState s, int x, int y) override;
  void Click() override;
  void DblClick() override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;

 private:
  void Write(const std::string& what);
  bool pressAfterDouble_ = false;  // set by DblClick, taken by the next MouseDown
};
void RegisterProbeClass();

// A form built from design text, with handlers registered by the test first.
class TTestForm : public forms::TForm {
 public:
  TTestForm(const std::string& design, const std::function<void(TTestForm&)>& registerHandlers = nullptr);
};

// The standard test design's text: a 320x180 borderless, topmost, colour-keyed form with
// a picture, two probes, a label, two edit boxes and a timer; `extra` is inserted before
// the final end.
std::string StandardDesign(const std::string& extraRootProperties = "", const std::string& extraChildren = "");

// GBK bytes of a wide text (the tests run with code page 936).
std::string Gbk(const std::wstring& text);

}  // namespace formstest
