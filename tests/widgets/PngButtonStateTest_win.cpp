// The image buttons on a real form: phases and the pointer flag driven through the toolkit's
// notifications in its order, the immediate repaints (counted as paints the form makes),
// loading from a design, and the same phases through real mouse input.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/Forms_win.h"
#include "TestPng.h"
#include "TestSupport_win.h"
#include "WinHarness.h"
#include "widgets/pngextra.h"

namespace {

using pngimage::TPNGObject;
using widgets::TPNGButton;
using widgets::TPngButtonEx;

using qztest::MouseButton;
using qztest::MoveMouseTo;
using qztest::ScreenPixel;
using qztest::WaitUntil;

// Counts the paints the form asks of the button and notes what the button looked like.
template <class Base>
class Counting : public Base {
 public:
  using Base::Base;
  // Incremented on each Paint the form asks for, before the base draws, so a test can read the
  // count at any point and see how many repaints a step caused.
  int paints = 0;

 protected:
  // Counts first and then hands over to the base, so the drawing itself is unchanged and only the
  // tally is added.
  void Paint() override {
    ++paints;
    Base::Paint();
  }
};

// Writes each byte as two uppercase hex digits with no separators, the form used inside the
// design's Data = {...} entries; for example {0x0A, 0xFF} gives "0AFF".
std::string HexOf(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char buf[3];
  for (uint8_t b : bytes) {
    // The buffer holds two digits plus the terminator, so snprintf never cuts a byte short.
    std::snprintf(buf, sizeof buf, "%02X", b);
    hex += buf;
  }
  return hex;
}

// Repeats one opaque pixel w*h times, four bytes each in r, g, b, alpha order; an 11 by 11 image
// gives 484 bytes before encoding.
std::vector<uint8_t> SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return pngtest::SimplePng(w, h, 8, 6, px);
}

// Written into the design as the form's Left and Top.
const int kFormLeft = 120, kFormTop = 90;

// Builds the form's design text: a borderless 240 by 120 white form with a 17 by 16 button showing
// 11 by 11 images and an 82 by 28 captioned button, the images embedded as hex PNG data and each
// OnClick naming a handler that TestForm registers.
std::string Design() {
  const std::string white = HexOf(SolidPng(11, 11, 245, 245, 245));
  const std::string blue = HexOf(SolidPng(11, 11, 67, 163, 233));
  const std::string pill = HexOf(SolidPng(82, 28, 195, 213, 230));
  return "object TestForm: TForm\n"
         "  Left = " + std::to_string(kFormLeft) + "\n"
         "  Top = " + std::to_string(kFormTop) + "\n"
         "  BorderStyle = bsNone\n"
         "  Position = poDesigned\n"
         "  ClientWidth = 240\n"
         "  ClientHeight = 120\n"
         "  Color = clWhite\n"
         "  object PNGButton1: TPNGButton\n"
         "    Left = 200\n    Top = 5\n    Width = 17\n    Height = 16\n"
         "    ButtonLayout = pbsImageAbove\n    ButtonStyle = pbsNoFrame\n"
         "    ImageNormal.Data = {" + white + "}\n"
         "    ImageOver.Data = {" + blue + "}\n"
         "    OnClick = PNGButton1Click\n"
         "  end\n"
         "  object btnland: TPngButtonEx\n"
         "    Left = 20\n    Top = 60\n    Width = 86\n    Height = 28\n"
         "    Cursor = crHandPoint\n"
         "    Caption = '\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD'\n"
         "    Font.Charset = GB2312_CHARSET\n    Font.Color = clWindowText\n    Font.Height = -12\n"
         "    Font.Name = 'Tahoma'\n    Font.Style = [fsBold]\n"
         "    ButtonLayout = pbsImageMiddle\n    ButtonStyle = pbsNoFrame\n"
         "    ImageNormal.Data = {" + pill + "}\n"
         "    AutoSize = False\n    Margin = 0\n    Spacing = 2\n    AutoAdjustment = False\n"
         "    OnClick = btnlandClick\n"
         "  end\n"
         "end\n";
}

// Registers the button classes and both named handlers before reading the design, which refers to
// them by name, and only then looks the two buttons up by their design names.
class TestForm : public forms::TForm {
 public:
  TestForm() : forms::TForm(nullptr) {
    widgets::RegisterPngButtonClasses();
    RegisterHandler("PNGButton1Click", forms::TNotifyEvent([this](forms::TObject*) { ++closeClicks; }));
    RegisterHandler("btnlandClick", forms::TNotifyEvent([this](forms::TObject*) { ++loginClicks; }));
    ReadDesign(Design());
    close = FindChild<TPNGButton>("PNGButton1");
    login = FindChild<TPngButtonEx>("btnland");
  }
  // Counted by the handlers the design binds, so tests see clicks that arrive through the form's
  // wiring rather than through fields the tests set.
  int closeClicks = 0, loginClicks = 0;
  TPNGButton* close = nullptr;
  TPngButtonEx* login = nullptr;
};

class ButtonOnForm : public ::testing::Test {
 protected:
  // Adds two counting 40 by 30 buttons at x 10 and x 120 to the designed form, shows it and waits
  // for a settled first paint, so each test starts from a known paint count.
  void SetUp() override {
    MoveMouseTo(POINT{1270, 1010});  // far from the form, so no stray enter reaches the buttons
    form_ = std::make_unique<TestForm>();
    plain_ = form_->CreateOwned<Counting<TPNGButton>>();
    plain_->SetBounds(10, 10, 40, 30);
    plain_->SetButtonStyle(widgets::pbsNoFrame);
    plain_->SetParent(form_.get());
    // A 10 by 10 red normal image for the plain button; the second counting button is given no
    // images.
    const TPNGObject img = wtest::SolidImage(10, 10, 200, 0, 0);
    plain_->SetImageNormal(&img);
    ex_ = form_->CreateOwned<Counting<TPngButtonEx>>();
    ex_->SetBounds(120, 10, 40, 30);
    ex_->SetParent(form_.get());
    form_->Show();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form_->Handle()) != FALSE; }));
    // Let the first full paint happen, and nothing stay invalid, before counting.
    ASSERT_TRUE(WaitUntil([&] {
      // GetUpdateRect with a null rectangle returns nonzero while any part of the form is still
      // invalid, so the wait ends only once no paint is pending.
      return plain_->paints > 0 && ex_->paints > 0 && !GetUpdateRect(form_->Handle(), nullptr, FALSE);
    }));
  }
  void TearDown() override { form_.reset(); }

  // Records the published events with the phase and the paint count seen by each.
  void Record(TPNGButton* b, Counting<TPNGButton>* counted) {
    // Each handler captures counted by value and logs through this fixture, so each entry shows
    // the phase, the pointer flag and the paint count as they were when the event fired.
    b->OnMouseDown = [=](forms::TObject*, forms::TMouseButton button, forms::TShiftState, int, int) {
      log_.push_back(Entry("down" + std::to_string(int(button)), counted));
    };
    b->OnMouseUp = [=](forms::TObject*, forms::TMouseButton button, forms::TShiftState, int, int) {
      log_.push_back(Entry("up" + std::to_string(int(button)), counted));
    };
    b->OnClick = [=](forms::TObject*) { log_.push_back(Entry("click", counted)); };
    b->SetOnMouseEnter([=](forms::TObject*) { log_.push_back(Entry("enter", counted)); });
    b->SetOnMouseExit([=](forms::TObject*) { log_.push_back(Entry("exit", counted)); });
  }
  // Gives entries like "down0 phase1 in1 p7": the mouse button number, Phase as an integer,
  // PointerInside as 0 or 1, and the running paint count.
  std::string Entry(const std::string& what, Counting<TPNGButton>* b) {
    return what + " phase" + std::to_string(int(b->Phase())) + " in" + std::to_string(b->PointerInside()) +
           " p" + std::to_string(b->paints);
  }

  std::unique_ptr<TestForm> form_;
  Counting<TPNGButton>* plain_ = nullptr;
  Counting<TPngButtonEx>* ex_ = nullptr;
  // Entries in the order the events were raised; tests compare the whole list at once.
  std::vector<std::string> log_;
};

// With p paints at the start, entering repaints once after its event and pressing once more before
// its event, so down sees p + 2; the click entry already shows idle and p + 3, so the press has
// ended and repainted by then, and up follows with no further paint.
TEST_F(ButtonOnForm, PressAndReleaseInsideClicksAfterReturningToIdle) {
  Record(plain_, plain_);
  const int p = plain_->paints;
  plain_->DispatchMouseEnter();
  plain_->DispatchMouseMove(0, 5, 5);
  plain_->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 5, 5);
  plain_->DispatchClick();
  plain_->DispatchMouseUp(forms::mbLeft, 0, 5, 5);
  const std::string P = std::to_string(p);
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "enter phase0 in0 p" + P,  // raised before the flag is set
                      "down0 phase1 in1 p" + std::to_string(p + 2),
                      "click phase0 in1 p" + std::to_string(p + 3),  // idle and repainted already
                      "up0 phase0 in1 p" + std::to_string(p + 3),
                  }));
}

// Here p is read after the enter's own repaint, hence p - 1 in the enter entry; press and release
// repaint once each, and the leave logs its event first, then clears the flag and repaints, ending
// at p + 3.
TEST_F(ButtonOnForm, ReleaseOutsideBringsNoClickAndLeaveFollows) {
  Record(plain_, plain_);
  plain_->DispatchMouseEnter();
  const int p = plain_->paints;
  plain_->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 5, 5);
  plain_->DispatchMouseMove(forms::ssLeft, -20, 60);
  EXPECT_TRUE(plain_->PointerInside()) << "a move never clears the flag";
  plain_->DispatchMouseUp(forms::mbLeft, 0, -20, 60);
  plain_->DispatchMouseLeave();
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "enter phase0 in0 p" + std::to_string(p - 1),
                      "down0 phase1 in1 p" + std::to_string(p + 1),
                      "up0 phase0 in1 p" + std::to_string(p + 2),
                      "exit phase0 in1 p" + std::to_string(p + 2),
                  }));
  EXPECT_FALSE(plain_->PointerInside());
  EXPECT_EQ(plain_->paints, p + 3);
}

// A right press leaves the button idle and unpainted, and a release while idle paints nothing;
// once left-pressed, a middle press is ignored but its release still ends the press with one
// repaint.
TEST_F(ButtonOnForm, OnlyTheLeftButtonPressesButAnyReleaseEndsThePress) {
  Record(plain_, plain_);
  const int p = plain_->paints;
  plain_->DispatchMouseDown(forms::mbRight, forms::ssRight, 5, 5);
  EXPECT_EQ(plain_->Phase(), widgets::pbpIdle);
  EXPECT_EQ(plain_->paints, p);
  plain_->DispatchMouseUp(forms::mbRight, 0, 5, 5);
  EXPECT_EQ(plain_->paints, p) << "release while idle repaints nothing";
  plain_->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 5, 5);
  EXPECT_EQ(plain_->Phase(), widgets::pbpPressed);
  plain_->DispatchMouseDown(forms::mbMiddle, forms::ssLeft | forms::ssMiddle, 5, 5);
  EXPECT_EQ(plain_->paints, p + 1) << "a second press while pressed changes nothing";
  plain_->DispatchMouseUp(forms::mbMiddle, forms::ssLeft, 5, 5);
  EXPECT_EQ(plain_->Phase(), widgets::pbpIdle);
  EXPECT_EQ(plain_->paints, p + 2);
  EXPECT_EQ(log_.size(), 5u);  // every press and release raised its event
}

// Inside means 0 <= x < 40 and 0 <= y < 30 for these bounds: x 40 and y -1 fall outside, while
// 39,29 is the last pixel inside.
TEST_F(ButtonOnForm, MoveSetsTheFlagOnlyInsideAndNotWhilePressed) {
  const int p = plain_->paints;
  plain_->DispatchMouseMove(0, 40, 5);  // x == width: outside
  plain_->DispatchMouseMove(0, 5, -1);
  EXPECT_FALSE(plain_->PointerInside());
  plain_->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 5, 5);
  plain_->DispatchMouseMove(forms::ssLeft, 5, 5);
  EXPECT_FALSE(plain_->PointerInside()) << "not while pressed";
  plain_->DispatchMouseUp(forms::mbLeft, 0, 5, 5);
  plain_->DispatchMouseMove(0, 39, 29);
  EXPECT_TRUE(plain_->PointerInside());
  plain_->DispatchMouseMove(0, 5, 5);
  EXPECT_EQ(plain_->paints, p + 3) << "press, release, first move inside";
}

// Disabling repaints once into the disabled phase; while disabled, leave and enter raise no
// events, leave the flag as it was and paint nothing; enabling repaints once back to idle.
TEST_F(ButtonOnForm, DisabledIgnoresEnterAndLeaveAndKeepsTheFlag) {
  Record(plain_, plain_);
  const TPNGObject blue = wtest::SolidImage(10, 10, 0, 0, 255);
  plain_->SetImageOver(&blue);
  plain_->DispatchMouseEnter();
  int p = plain_->paints;
  plain_->SetEnabled(false);
  EXPECT_EQ(plain_->Phase(), widgets::pbpDisabled);
  EXPECT_EQ(plain_->paints, p + 1);
  plain_->DispatchMouseLeave();
  plain_->DispatchMouseEnter();
  EXPECT_TRUE(plain_->PointerInside());
  EXPECT_EQ(plain_->paints, p + 1);
  plain_->SetEnabled(true);
  EXPECT_EQ(plain_->Phase(), widgets::pbpIdle);
  EXPECT_EQ(plain_->paints, p + 2);
  EXPECT_EQ(log_.size(), 1u) << "only the first enter was raised";

  // Still flagged: the over image shows until the pointer enters and leaves again.
  wtest::Surface s(40, 30, RGB(255, 255, 255));
  forms::TCanvas canvas(s.dc());
  // Painting into an off-screen 40 by 30 surface lets the pixel be read without going through the
  // form's window.
  plain_->PaintOn(canvas);
  EXPECT_EQ(s.Pixel(15, 10), RGB(0, 0, 255));
}

// Image setters and unchanged layout, style and caption each repaint once; margin, spacing, auto
// size and auto adjustment repaint only when the value differs from the current one, which here
// starts at 0, 0, false and false.
TEST_F(ButtonOnForm, PlainSettersAlwaysRepaintCaptionedOnesOnlyOnChange) {
  const TPNGObject img = wtest::SolidImage(3, 3, 1, 2, 3);
  struct Step {
    const char* what;
    std::function<void()> act;
    int repaints;
  } steps[] = {
      {"same layout", [&] { ex_->SetButtonLayout(ex_->ButtonLayout()); }, 1},
      {"same style", [&] { ex_->SetButtonStyle(ex_->ButtonStyle()); }, 1},
      {"same caption", [&] { ex_->SetCaption(ex_->Caption()); }, 1},
      {"normal image", [&] { ex_->SetImageNormal(&img); }, 1},
      {"down image", [&] { ex_->SetImageDown(&img); }, 1},
      {"over image", [&] { ex_->SetImageOver(nullptr); }, 1},
      {"same margin", [&] { ex_->SetMargin(0); }, 0},
      {"same spacing", [&] { ex_->SetSpacing(0); }, 0},
      {"same auto size", [&] { ex_->SetAutoSize(false); }, 0},
      {"same auto adjustment", [&] { ex_->SetAutoAdjustment(false); }, 0},
      {"new margin", [&] { ex_->SetMargin(-2); }, 1},
      {"new spacing", [&] { ex_->SetSpacing(3); }, 1},
      {"new auto adjustment", [&] { ex_->SetAutoAdjustment(true); }, 1},
      {"new auto size", [&] { ex_->SetAutoSize(true); }, 1},
  };
  // Each step is measured by its own paint delta, and the step's name labels any failure.
  for (const Step& s : steps) {
    const int before = ex_->paints;
    s.act();
    EXPECT_EQ(ex_->paints - before, s.repaints) << s.what;
  }
  // Assigning the normal image also remade the faded copy, even while enabled.
  EXPECT_EQ(ex_->ImageFaded().Width(), 3);
}

// The captioned button got no images in SetUp and disabling it throws EPNGError, yet Enabled
// already reads false while phase and paint count stay unchanged; the plain button's red image is
// likewise gone after the throwing assignment, with no repaint.
TEST_F(ButtonOnForm, FailedFadeLeavesPhaseAndScreenAlone) {
  const int p = ex_->paints;
  EXPECT_THROW(ex_->SetEnabled(false), pngimage::EPNGError);
  EXPECT_FALSE(ex_->Enabled());
  EXPECT_EQ(ex_->Phase(), widgets::pbpIdle);
  EXPECT_EQ(ex_->paints, p);

  const int q = plain_->paints;
  EXPECT_THROW(plain_->SetImageNormal(nullptr), pngimage::EPNGError);
  EXPECT_TRUE(plain_->ImageNormal().Empty());
  EXPECT_EQ(plain_->paints, q);
}

// Reading the design applies each listed property, including the hex image data 11 pixels wide,
// without making faded copies; a press, click and release on the login button reach the handler
// bound by name.
TEST_F(ButtonOnForm, DesignBuildsTheButtonsWithoutFadedCopies) {
  TPNGButton* close = form_->close;
  TPngButtonEx* login = form_->login;
  EXPECT_EQ(close->Width(), 17);
  EXPECT_EQ(close->Height(), 16);
  EXPECT_EQ(close->ButtonStyle(), widgets::pbsNoFrame);
  EXPECT_EQ(close->ImageNormal().Width(), 11);
  EXPECT_EQ(close->ImageOver().Width(), 11);
  EXPECT_TRUE(close->ImageDown().Empty());
  EXPECT_TRUE(close->ImageFaded().Empty());
  EXPECT_EQ(login->ButtonLayout(), widgets::pbsImageMiddle);
  EXPECT_EQ(login->Spacing(), 2);
  EXPECT_EQ(login->Cursor(), forms::crHandPoint);
  EXPECT_EQ(login->Font().Height(), -12);
  EXPECT_EQ(login->Caption(), "\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD");
  EXPECT_TRUE(login->ImageFaded().Empty());
  login->DispatchMouseDown(forms::mbLeft, forms::ssLeft, 3, 3);
  login->DispatchClick();
  login->DispatchMouseUp(forms::mbLeft, 0, 3, 3);
  EXPECT_EQ(form_->loginClicks, 1);
  // Disabling makes the faded copy then.
  login->SetEnabled(false);
  // Only now does the faded copy exist, made from the 82 by 28 normal image; its first alpha
  // sample is checked against a fixed value.
  EXPECT_EQ(login->ImageFaded().AlphaScanline(0)[0], 85);
}

TEST_F(ButtonOnForm, RealMouseHoverPressClickDoubleClickAndLeave) {
  qztest::Watchdog dog(30000, "real mouse input");
  TPNGButton* close = form_->close;
  POINT lastMove{-1000, -1000};
  int dblClicks = 0;
  close->OnMouseMove = [&](forms::TObject*, forms::TShiftState, int x, int y) { lastMove = {x, y}; };
  std::string trail;
  close->OnDblClick = [&](forms::TObject*) { ++dblClicks; trail += "dbl "; };
  close->OnMouseDown = [&](forms::TObject*, forms::TMouseButton, forms::TShiftState s, int x, int y) {
    trail += "down(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(s) + ") ";
  };
  close->OnMouseUp = [&](forms::TObject*, forms::TMouseButton, forms::TShiftState, int, int) { trail += "up "; };
  RECT wr;
  GetWindowRect(form_->Handle(), &wr);
  // The form has no border, so window coordinates plus design offsets give screen points; bx, by
  // lies 8 pixels into the button at client 200,5.
  const int bx = wr.left + 200 + 8, by = wr.top + 5 + 8;  // middle of the close cross
  // The colours of the two 11 by 11 images in the design, telling the normal look from the over
  // look on screen.
  const COLORREF normal = RGB(245, 245, 245), over = RGB(67, 163, 233);

  ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(bx, by) == normal; })) << "normal look on screen";
  MoveMouseTo(POINT{bx, by});
  ASSERT_TRUE(WaitUntil([&] { return close->PointerInside(); })) << "hover";
  ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(bx, by) == over; })) << "over look on screen";
  MouseButton(MOUSEEVENTF_LEFTDOWN);  // at bx, by
  ASSERT_TRUE(WaitUntil([&] { return close->Phase() == widgets::pbpPressed; })) << "press";
  // The pressed look moves the over image 2 pixels right and down.
  ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(wr.left + 200 + 4, wr.top + 5 + 3) == RGB(255, 255, 255); }))
      << "form colour where the image was";
  MouseButton(MOUSEEVENTF_LEFTUP);  // at bx, by
  ASSERT_TRUE(WaitUntil([&] { return form_->closeClicks == 1; })) << "click";
  EXPECT_EQ(close->Phase(), widgets::pbpIdle);

  // Press, drag off, release outside: no click, and the flag clears with the next move.
  MouseButton(MOUSEEVENTF_LEFTDOWN);  // at bx, by
  ASSERT_TRUE(WaitUntil([&] { return close->Phase() == widgets::pbpPressed; }));
  MoveMouseTo(POINT{wr.left + 60, wr.top + 20});
  // Moves arrive relative to the button, so the screen point at form offset 60,20 comes in as x
  // -140, y 15 while the press holds the mouse.
  ASSERT_TRUE(WaitUntil([&] { return lastMove.x == 60 - 200 && lastMove.y == 20 - 5; })) << "captured move";
  EXPECT_TRUE(close->PointerInside()) << "no leave while captured";
  EXPECT_EQ(close->Phase(), widgets::pbpPressed);
  MouseButton(MOUSEEVENTF_LEFTUP);  // at wr.left + 60, wr.top + 20
  ASSERT_TRUE(WaitUntil([&] { return close->Phase() == widgets::pbpIdle; }));
  // The release alone leaves the flag set; this move is the next one, and the wait below sees the
  // flag clear after it.
  MoveMouseTo(POINT{wr.left + 61, wr.top + 21});
  ASSERT_TRUE(WaitUntil([&] { return !close->PointerInside(); })) << "leave after the release";
  ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(bx, by) == normal; })) << "normal look again";
  EXPECT_EQ(form_->closeClicks, 1);

  // A double click: one click from the first release, the second press is an ordinary
  // press, and its release brings no click. Away from the earlier presses, so that none of
  // them pairs with the first press of this one.
  MoveMouseTo(POINT{wr.left + 201, wr.top + 6});
  ASSERT_TRUE(WaitUntil([&] { return close->PointerInside(); }));
  // Let the double-click time of the earlier presses run out, so that only the burst's own
  // second press can pair with its first.
  const DWORD pairingEnds = GetTickCount() + GetDoubleClickTime() + 100;
  // Compares a signed difference, so the wait still ends correctly if the tick counter wraps
  // between the two readings.
  WaitUntil([&] { return static_cast<LONG>(GetTickCount() - pairingEnds) >= 0; }, GetDoubleClickTime() + 1000);
  dblClicks = 0;
  trail.clear();
  // All four button events go out as one burst at the same point, so the second press falls within
  // the double-click time of the first.
  qztest::MouseButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  ASSERT_TRUE(WaitUntil([&] { return dblClicks == 1 && close->Phase() == widgets::pbpIdle; })) << "double click: dbl " << dblClicks << " phase " << int(close->Phase()) << " clicks " << form_->closeClicks << " " << trail;
  // Allows 300 for an extra click to arrive; the wait's result is ignored because the expectation
  // below decides.
  WaitUntil([&] { return form_->closeClicks > 2; }, 300);  // a wrong second click would show by now
  EXPECT_EQ(form_->closeClicks, 2);
}

}  // namespace

// This watchdog covers the whole run, with a larger limit than the one inside the real-mouse test.
int main(int argc, char** argv) {
  qztest::Watchdog dog(120000, "widgets form tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
