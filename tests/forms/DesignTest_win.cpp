// Reading designs: the text format, unknown names, the component tree it builds, teardown
// order, scaling, and the picture and label sizing that need no window.
#include <gtest/gtest.h>

#include <memory>

#include "design/DesignParser.h"
#include "form/FormScale_win.h"
#include "FormsTestSupport_win.h"
#include "ImportSlot_win.h"

using namespace forms;
using formstest::Gbk;
using formstest::Log;
using formstest::TProbe;
using formstest::TTestForm;

namespace {

// Puts the body between a root object of class TF and its closing "end" without changing it, so
// each line of the body should end in a newline. Wrap("") gives a root with nothing in it.
std::string Wrap(const std::string& body) { return "object F: TF\n" + body + "end\n"; }

// The grammar itself is tested natively (DesignParserTest); here, what the binding adds:
// character codes above 255 become GBK, the design's code page, on every system.
TEST(DesignParse, WideCharacterCodesBecomeGbk) {
  struct Case {
    const char* text;
    std::string value;
  };
  // A #n character code may stand alone or sit between quoted pieces, and all the pieces join into
  // one string value. That value must equal the Gbk form of the same text.
  const Case cases[] = {
      {"A = #29992#25143\n", Gbk(L"用户")},
      {"A = 'x'#29992'y'\n", "x" + Gbk(L"用") + "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The root has no children here, so the one property A is at index 0.
    DesignNode root = ParseDesign(Wrap(c.text));
    ASSERT_EQ(root.properties.size(), 1u);
    EXPECT_EQ(root.properties.at(0).value.text, c.value);
  }
}

// Every prefix of a valid design, and the design with any one byte replaced, is either read
// or refused with EDesignError: nothing else escapes, nothing crashes.
TEST(DesignRead, DamagedDesignsAreRefusedCleanly) {
  // The design holds each kind of value the reader handles: quoted text with a doubled quote and a
  // + continuation, character codes, a set, identifiers, a $ hex number, a string list in
  // parentheses and a brace-enclosed picture. Damage can therefore land inside every kind of
  // token.
  const std::string design =
      "object F: TTestFrm\n  Caption = 'a''b'#65 +\n    'c'\n  Font.Style = [fsBold]\n  ClientWidth = 100\n"
      "  Color = clBtnFace\n  BorderStyle = bsNone\n  TextHeight = 13\n"
      "  object p: TProbe\n    Left = 1\n    Color = $00FF00\n  end\n"
      "  object l: TbsSkinTextLabel\n    Lines.Strings = (\n      'x'\n      'y')\n    Font.Height = -11\n  end\n"
      "  object i: TImage\n    Picture.Data = {" +
      formstest::Hex(formstest::MakeBmp(2, 2, false, [](int, int) { return RGB(1, 2, 3); })) +
      "}\n  end\nend\n";
  // Constructing a TTestForm reads the whole design, and EDesignError is the only accepted
  // failure. Any other std::exception is reported together with the text that caused it.
  auto readOrRefuse = [](const std::string& text) {
    try {
      TTestForm form(text);
    } catch (const EDesignError&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << "escaped: " << e.what() << "\n" << text;
    }
  };
  readOrRefuse(design);
  // cut runs from 0 to size-1, so the empty text and every truncation short of the full design are
  // tried, including those that lose only the final "end".
  for (size_t cut = 0; cut < design.size(); ++cut) readOrRefuse(design.substr(0, cut));
  for (size_t at = 0; at < design.size(); ++at) {
    // Each replacement byte starts or breaks some token: a quote, a character code, a picture, a
    // list, a line break, a digit, a letter, and a byte above 127. That gives eight damaged reads
    // per position.
    for (char c : {'\'', '#', '{', '(', '\n', '0', 'z', '\x80'}) {
      std::string damaged = design;
      damaged[at] = c;
      readOrRefuse(damaged);
    }
  }
}

// Each of these designs names something that does not exist or does not fit; reading must
// fail with a message naming it, so that typos never pass silently.
TEST(DesignRead, UnknownOrMismatchedNamesFail) {
  struct Case {
    const char* what;
    std::string design;
    const char* mentions;
  };
  // keyHandler is registered for every case. OnClick refuses it because it is a TKeyEvent, the
  // design without OnClick must still complain that it is bound nowhere, and the label case need
  // only mention "l".
  const Case cases[] = {
      {"unknown class", Wrap("  object x: TNoSuchThing\n  end\n"), "TNoSuchThing"},
      {"unknown child property", Wrap("  object l: TRzLabel\n    Captoin = 'a'\n  end\n"), "Captoin"},
      {"unknown root property", Wrap("  ClientWidht = 3\n"), "ClientWidht"},
      {"unknown font property", Wrap("  Font.Hieght = 3\n"), "Font.Hieght"},
      {"unknown handler", Wrap("  object p: TProbe\n    OnClick = NoSuchHandler\n  end\n"), "NoSuchHandler"},
      {"handler of another kind", Wrap("  object p: TProbe\n    OnClick = keyHandler\n  end\n"), "keyHandler"},
      {"registered handler bound to no event", Wrap("  object p: TProbe\n  end\n"), "keyHandler"},
      {"event the toolkit never raises", Wrap("  object e: TRzEdit\n    OnChange = keyHandler\n  end\n"),
       "OnChange"},
      {"wrong value kind", Wrap("  object l: TRzLabel\n    Caption = 12\n  end\n"), "Caption"},
      {"unknown colour", Wrap("  Color = clNoSuch\n"), "clNoSuch"},
      {"unknown enum value", Wrap("  BorderStyle = bsWobbly\n"), "bsWobbly"},
      {"duplicate name", Wrap("  object p: TProbe\n  end\n  object p: TProbe\n  end\n"), "duplicate"},
      {"controls inside a label", Wrap("  object l: TRzLabel\n    object p: TProbe\n    end\n  end\n"), "l"},
      {"bad picture", Wrap("  object i: TImage\n    Picture.Data = {424D00}\n  end\n"), "Picture.Data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The callback runs after TProbe is registered and before ReadDesign, so the handler names
      // exist when the design binds its events.
      TTestForm form(c.design, [](TTestForm& f) {
        f.RegisterHandler("keyHandler", TKeyEvent([](TObject*, uint16_t&, TShiftState) {}));
      });
      // This is reached only when the constructor returned. A throw of any other type escapes the
      // loop and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const EDesignError& e) {
      // The message only has to contain the expected text as a substring.
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

namespace {
// The interval a timer asks the system for: the toolkit is linked into this program, so its
// SetTimer calls go through the program's own import, pointed here while the timer starts.
using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
// While the recording function is in the import slot, this holds the slot's original target so
// calls can be forwarded and the slot restored.
SetTimerFn g_real_set_timer = nullptr;
UINT g_asked_interval = 0;
// Records the interval, then forwards every argument unchanged, so the timer really starts and
// gets the real timer id back.
UINT_PTR WINAPI RecordingSetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
  g_asked_interval = ms;
  return g_real_set_timer(hwnd, id, ms, proc);
}

// Starts `timer` (left stopped again) and returns the interval it asked for; 0 if none.
unsigned StartedTimerInterval(TTimer& timer) {
  // Returns the address of the executable's import entry for user32's SetTimer, or null when the
  // program has no such import.
  void** slot = qztest::ImportSlot(GetModuleHandleW(nullptr), "user32.dll", "SetTimer");
  if (!slot) {
    ADD_FAILURE() << "the test program imports no SetTimer";
    return 0;
  }
  g_real_set_timer = reinterpret_cast<SetTimerFn>(*slot);
  g_asked_interval = 0;
  // Restore puts the original pointer back on every exit after this point, including an exception
  // from SetEnabled.
  struct Restore {
    void** slot;
    ~Restore() { qztest::WriteImportSlot(slot, reinterpret_cast<void*>(g_real_set_timer)); }
  } restore{slot};
  qztest::WriteImportSlot(slot, reinterpret_cast<void*>(&RecordingSetTimer));
  // If enabling makes no SetTimer call, g_asked_interval stays 0. Disabling again leaves the timer
  // stopped, as it was read from the design.
  timer.SetEnabled(true);
  timer.SetEnabled(false);
  return g_asked_interval;
}
}  // namespace

TEST(DesignRead, BuildsOwnedParentedNamedControlsWithTheirSettings) {
  int clicks = 0, shows = 0;
  // The first argument follows the root's own properties and the second follows the standard
  // children, so tmr, link and edBound come after edFirst.
  std::string design = formstest::StandardDesign(
      "  OnShow = formShow\n",
      "  object tmr: TTimer\n    Left = 100\n    Top = 8\n    Enabled = False\n    Interval = 200\n"
      "    OnTimer = tick\n  end\n"
      "  object link: TbsSkinTextLabel\n    Left = 258\n    Top = 56\n    Width = 48\n    Height = 13\n"
      "    Font.Charset = DEFAULT_CHARSET\n    Font.Color = clGray\n    Font.Height = -11\n"
      "    Font.Name = 'Tahoma'\n    Font.Style = []\n    Lines.Strings = (\n      '" +
          Gbk(L"用户注册") +
          "')\n    ParentFont = False\n    UseSkinFont = False\n    UseSkinColor = True\n"
          "    DefaultFont.Charset = DEFAULT_CHARSET\n    DefaultFont.Color = clBlue\n"
          "    DefaultFont.Height = -11\n    DefaultFont.Name = 'Tahoma'\n    DefaultFont.Style = []\n"
          "    SkinDataName = 'stdlabel'\n    OnClick = linkClick\n  end\n"
          "  object edBound: TRzEdit\n    OnKeyDown = boundKeyDown\n    OnKeyPress = boundKeyPress\n  end\n");
  TTestForm form(design, [&](TTestForm& f) {
    f.RegisterHandler("formShow", TNotifyEvent([&](TObject*) { ++shows; }));
    f.RegisterHandler("tick", TNotifyEvent([](TObject*) {}));
    f.RegisterHandler("linkClick", TNotifyEvent([&](TObject*) { ++clicks; }));
    f.RegisterHandler("boundKeyDown", TKeyEvent([](TObject*, uint16_t& key, TShiftState) { key = 0; }));
    f.RegisterHandler("boundKeyPress", TKeyPressEvent([](TObject*, char& key) { key = '!'; }));
  });
  EXPECT_EQ(form.Name(), "TestFrm");
  EXPECT_EQ(form.Caption(), Gbk(L"测试窗口"));
  EXPECT_EQ(form.ClientWidth(), 320);
  EXPECT_EQ(form.ClientHeight(), 180);
  EXPECT_TRUE(form.TransparentColor());
  EXPECT_EQ(form.TransparentColorValue(), clFuchsia);
  EXPECT_FALSE(form.HandleAllocated()) << "no window until shown";

  // Creation order is paint order; non-visual components are owned but not parented.
  std::vector<std::string> controls;
  for (TControl* c : form.Controls()) controls.push_back(c->Name());
  // edSecond precedes edFirst even though its TabOrder is 1: the order follows the design text,
  // not the tab order.
  EXPECT_EQ(controls, (std::vector<std::string>{"img1", "probeA", "probeB", "lblTitle", "edSecond", "edFirst", "link",
                                                "edBound"}));
  std::vector<std::string> owned;
  for (const auto& c : form.Components()) {
    owned.push_back(c->Name());
    EXPECT_EQ(c->Owner(), &form);
  }
  EXPECT_EQ(owned,
            (std::vector<std::string>{"img1", "probeA", "probeB", "lblTitle", "edSecond", "edFirst", "tmr", "link",
                                      "edBound"}));
  for (TControl* c : form.Controls()) EXPECT_EQ(c->Parent(), &form);

  auto* img = form.FindChild<TImage>("img1");
  // StandardDesign builds this picture with MakeBmp(320, 180, ...).
  EXPECT_EQ(img->PictureWidth(), 320);
  EXPECT_EQ(img->Align(), alClient);
  auto* second = form.FindChild<TRzEdit>("edSecond");
  EXPECT_EQ(second->MaxLength(), 5);
  EXPECT_EQ(second->PasswordChar(), '*');
  EXPECT_EQ(second->TabOrder(), 1);
  // edSecond sets no Font property, so -11 comes from the root's Font.Height.
  EXPECT_EQ(second->Font().Height(), -11) << "edit boxes take the form font";
  auto* title = form.FindChild<TRzLabel>("lblTitle");
  EXPECT_EQ(title->Caption(), Gbk(L"用户登录"));
  EXPECT_EQ(title->Font().Height(), -12);
  // The number is the raw value written as Font.Color in StandardDesign.
  EXPECT_EQ(title->Font().Color(), 15263976u);
  EXPECT_FALSE(title->ParentFont());
  auto* tmr = form.FindChild<TTimer>("tmr");
  EXPECT_FALSE(tmr->Enabled());
  // The design has Enabled = False, so the Interval of 200 can only be seen when the timer asks
  // the system for it.
  EXPECT_EQ(StartedTimerInterval(*tmr), 200u);
  auto* link = form.FindChild<TbsSkinTextLabel>("link");
  EXPECT_EQ(link->Lines(), (std::vector<std::string>{Gbk(L"用户注册")}));
  EXPECT_EQ(link->Font().Color(), clGray);

  // DispatchClick runs the OnClick that the design bound to linkClick.
  link->DispatchClick();
  EXPECT_EQ(clicks, 1) << "the design bound the handler";
  auto* bound = form.FindChild<TRzEdit>("edBound");
  ASSERT_TRUE(bound->OnKeyDown && bound->OnKeyPress);
  uint16_t key = VK_ESCAPE;
  // Calling the events directly shows that each one got the handler of its own kind: the key-down
  // handler clears the key and the key-press handler writes '!'.
  bound->OnKeyDown(bound, key, 0);
  EXPECT_EQ(key, 0);
  char ch = 'a';
  bound->OnKeyPress(bound, ch);
  EXPECT_EQ(ch, '!');
  // Neither reading the design nor creating the window raises OnShow.
  EXPECT_EQ(shows, 0);
  // FindChild throws both for a name of another class and for a name that is not there.
  EXPECT_THROW(form.FindChild<TRzEdit>("lblTitle"), EDesignError);
  EXPECT_THROW(form.FindChild<TRzEdit>("missing"), EDesignError);

  // The root's window settings, as the window made from them carries them (made, never
  // shown: this program runs beside the ones that show windows). BorderStyle = bsNone: a
  // bare pop-up; FormStyle = fsStayOnTop: topmost. Position = poScreenCenter only shows
  // once the window is placed: Placement (UiTest_win.cpp) shows this design centred.
  form.HandleNeeded();
  ASSERT_TRUE(form.HandleAllocated());
  const DWORD style = static_cast<DWORD>(GetWindowLongW(form.Handle(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(form.Handle(), GWL_EXSTYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER | WS_DLGFRAME)) << "bsNone";
  EXPECT_FALSE(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW)) << "bsNone";
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << "fsStayOnTop";
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

TEST(DesignRead, TeardownDestroysNewestFirstWhileTheFormIsIntact) {
  Log log;
  // TProbe::log is static, so every probe's destructor writes "destroy <name>" here. It is cleared
  // before log goes out of scope.
  TProbe::log = &log;
  {
    TTestForm form(Wrap("  object p1: TProbe\n  end\n  object p2: TProbe\n  end\n  object p3: TProbe\n  end\n"));
    for (const char* name : {"p1", "p2", "p3"}) {
      // onDestroy runs inside TProbe's destructor, after "destroy" has been logged, while form is
      // itself being destroyed.
      form.FindChild<TProbe>(name)->onDestroy = [&log, &form](TProbe& p) {
        // The parent is still the live form, and the elder siblings still exist.
        log.push_back("parent " + std::string(p.Parent() == &form ? "ok" : "gone") + " siblings " +
                      std::to_string(form.Controls().size()));
      };
    }
  }
  TProbe::log = nullptr;
  // The count includes the probe being destroyed. Each probe is therefore still listed in Controls
  // during its destructor and is gone before the next older one is destroyed.
  EXPECT_EQ(log, (Log{"destroy p3", "parent ok siblings 3", "destroy p2", "parent ok siblings 2", "destroy p1",
                      "parent ok siblings 1"}));
}

TEST(DesignRead, TextHeightOfTheDesignFontIsThirteenAtNinetySixDpi) {
  // Measures, on the screen, the text height of a default-constructed TFont, which the printout
  // calls Tahoma -11.
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  TFont font;
  HGDIOBJ old = SelectObject(screen, font.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(screen, &tm);
  // The old object is selected back before the DC is released, so the font is no longer in use.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // This is printed before the skip, so the measured values show on any screen.
  std::printf("screen %d dpi; Tahoma -11 text height %ld\n", dpi, static_cast<long>(tm.tmHeight));
  if (dpi != 96) GTEST_SKIP() << "screen is not 96 dpi";
  EXPECT_EQ(tm.tmHeight, 13);
  TTestForm form(formstest::StandardDesign());
  // The measured 13 equals the design's TextHeight of 13, giving a ratio of 13/13.
  EXPECT_EQ(form.ClientWidth(), 320) << "no scaling on the design's own screen";
  EXPECT_EQ(form.ClientHeight(), 180);
  EXPECT_EQ(form.FindChild<TRzEdit>("edFirst")->BoundsRect().left, 150);
}

TEST(DesignRead, ScalesPositionsSizesAndOwnFontsByTheTextHeightRatio) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi != 96) GTEST_SKIP() << "screen is not 96 dpi";
  // A design made where the same font measured 26 pixels: everything halves here.
  std::string design = formstest::StandardDesign();
  // 15 is the length of "TextHeight = 13". Writing 26 makes the ratio 13/26.
  design.replace(design.find("TextHeight = 13"), 15, "TextHeight = 26");
  TTestForm form(design);
  // 320*13/26 = 160 and 180*13/26 = 90. The edit's 150 and 90 become 75 and 45, and the label's
  // -12 becomes -6.
  EXPECT_EQ(form.ClientWidth(), 160);
  EXPECT_EQ(form.ClientHeight(), 90);
  TControl* edit = form.FindChild<TRzEdit>("edFirst");
  EXPECT_EQ(edit->Left(), 75);
  EXPECT_EQ(edit->Top(), 45);
  EXPECT_EQ(edit->Width(), 75);
  EXPECT_EQ(edit->Font().Height(), -11) << "follows the form font, which is not rescaled";
  EXPECT_EQ(form.FindChild<TRzLabel>("lblTitle")->Font().Height(), -6) << "own font scaled";
  TControl* img = form.FindChild<TImage>("img1");
  EXPECT_EQ(img->Width(), 160) << "alClient follows the client size";
  // 13/26 reduces to 1/2.
  EXPECT_EQ(form.ScaleNumerator(), 1) << "the factor, reduced, for pictures to follow";
  EXPECT_EQ(form.ScaleDenominator(), 2);
}

TEST(DesignRead, TheScaleFactorAccumulatesAcrossScalings) {
  TTestForm form(Wrap("  ClientWidth = 120\n  ClientHeight = 60\n"));
  // On a screen where the text height is not 13, reading has already scaled the form, so the
  // factor starts other than 1/1.
  if (form.ScaleNumerator() != form.ScaleDenominator()) GTEST_SKIP() << "screen is not 96 dpi";
  EXPECT_EQ(form.ScaleNumerator(), 1);
  EXPECT_EQ(form.ScaleDenominator(), 1);
  // 3/2 then 4/3 gives 12/6, which reduces to 2/1. The width goes 120 -> 180 -> 240.
  form.Scaler().ScaleBy(3, 2);
  form.Scaler().ScaleBy(4, 3);
  EXPECT_EQ(form.ClientWidth(), 240);
  EXPECT_EQ(form.ScaleNumerator(), 2);
  EXPECT_EQ(form.ScaleDenominator(), 1);
  // 5/5 multiplies the factor to 10/5, which reduces back to 2/1.
  form.Scaler().ScaleBy(5, 5);  // no change at all
  EXPECT_EQ(form.ScaleNumerator(), 2);
  EXPECT_EQ(form.ScaleDenominator(), 1);
}

TEST(DesignRead, ADesignFromAnotherResolutionScalesTheFontFirstThenByTextHeight) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Made at twice this screen's resolution: the form font shrinks to this screen's
  // pixels, and the layout follows the text height that font has here.
  std::string design = formstest::StandardDesign();
  // 18 is the length of "PixelsPerInch = 96".
  design.replace(design.find("PixelsPerInch = 96"), 18, "PixelsPerInch = " + std::to_string(2 * dpi));
  TTestForm form(design);
  // The form font height is scaled by dpi/(2*dpi) with MulDiv's rounding.
  EXPECT_EQ(form.Font().Height(), MulDiv(-11, dpi, 2 * dpi));
  // A TFont with only that height is measured the same way, to find the text height the layout
  // must follow.
  TFont probe;
  probe.SetHeight(form.Font().Height());
  screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, probe.Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(screen, &tm);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // If the shrunk font still measured 13, no layout scaling would be visible, so the test stops
  // here.
  ASSERT_NE(tm.tmHeight, 13);
  EXPECT_EQ(form.ClientWidth(), MulDiv(320, tm.tmHeight, 13));
  EXPECT_EQ(form.ClientHeight(), MulDiv(180, tm.tmHeight, 13));
  EXPECT_EQ(form.FindChild<TRzEdit>("edFirst")->Left(), MulDiv(150, tm.tmHeight, 13));
  EXPECT_EQ(form.FindChild<TRzEdit>("edFirst")->Font().Height(), form.Font().Height());
  // The factor equals tmHeight/13. Comparing crosswise holds whatever reduction was applied.
  EXPECT_EQ(form.ScaleNumerator() * 13, form.ScaleDenominator() * tm.tmHeight);
}

// Paints one control into a memory bitmap as its parent would and returns the pixels.
std::vector<COLORREF> PaintAlone(TGraphicControl& control, int width, int height, COLORREF ground) {
  // Builds a screen-compatible bitmap, fills it with ground, lets the control paint, then reads
  // every pixel row by row so the pixel at x, y is at index y*width + x.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  HBRUSH brush = CreateSolidBrush(ground);
  RECT all{0, 0, width, height};
  FillRect(mem, &all, brush);
  DeleteObject(brush);
  {
    // The canvas exists only while the control paints and is gone before the pixels are read and
    // the bitmap is deselected.
    TCanvas canvas(mem);
    control.PaintOn(canvas);
  }
  std::vector<COLORREF> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px.push_back(GetPixel(mem, x, y));
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  return px;
}

// A 7 x 5 picture goes into a 9 x 8 control. Pixels outside the picture keep the ground colour,
// and both row orders must give the same result.
TEST(Image, BottomUpAndTopDownBitmapsDrawTheSameUnscaledFromTheTopLeft) {
  auto colour = [](int x, int y) { return RGB(10 * x, 20 * y, 77); };
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    TTestForm form(Wrap("  ClientWidth = 50\n  ClientHeight = 50\n"));
    TImage* img = form.CreateOwned<TImage>();
    img->SetBounds(0, 0, 9, 8);
    img->LoadBitmap(formstest::MakeBmp(7, 5, topDown, colour));
    std::vector<COLORREF> px = PaintAlone(*img, 9, 8, RGB(1, 2, 3));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 9; ++x)
        EXPECT_EQ(px[y * 9 + x], (x < 7 && y < 5) ? colour(x, y) : RGB(1, 2, 3)) << x << "," << y;
  }
}

TEST(Image, APictureGivenAsPixelsReplacesTheBitmapAndDrawsOpaque) {
  TTestForm form(Wrap("  ClientWidth = 50\n  ClientHeight = 50\n"));
  TImage* img = form.CreateOwned<TImage>();
  img->SetBounds(0, 0, 6, 5);
  // A 2 x 2 bitmap is loaded first, so SetPicture has something to replace.
  img->LoadBitmap(formstest::MakeBmp(2, 2, false, [](int, int) { return RGB(9, 9, 9); }));
  // 4 x 3, alpha varying: a bitmap has none, so every pixel is drawn as it is.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      rgba.insert(rgba.end(), {uint8_t(40 * x), uint8_t(60 * y), 200, uint8_t(x * 60)});
  img->SetPicture(4, 3, rgba);
  EXPECT_EQ(img->PictureWidth(), 4);
  EXPECT_EQ(img->PictureHeight(), 3);
  std::vector<COLORREF> px = PaintAlone(*img, 6, 5, RGB(1, 2, 3));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(px[y * 6 + x], (x < 4 && y < 3) ? RGB(40 * x, 60 * y, 200) : RGB(1, 2, 3)) << x << "," << y;
  std::vector<uint8_t> back = img->PictureRGBA();
  ASSERT_EQ(back.size(), rgba.size());
  // Colour bytes come back as given, while every fourth byte, the alpha, comes back as 255.
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], i % 4 == 3 ? 255 : rgba[i]) << i;

  // A zero width is refused; a 4 x 4 picture needs 64 bytes but only 48 are given; 100000 x 1
  // needs 400000.
  EXPECT_THROW(img->SetPicture(0, 3, rgba), EDesignError);
  EXPECT_THROW(img->SetPicture(4, 4, rgba), EDesignError) << "data for 4 x 3 only";
  EXPECT_THROW(img->SetPicture(100000, 1, rgba), EDesignError);
  EXPECT_EQ(img->PictureWidth(), 4) << "a refused picture leaves the old one";
}

TEST(Image, TruncatedOrUnsupportedBitmapsAreRefused) {
  std::vector<uint8_t> good = formstest::MakeBmp(4, 4, false, [](int, int) { return RGB(1, 1, 1); });
  TTestForm form(Wrap(""));
  TImage* img = form.CreateOwned<TImage>();
  // The cuts give an empty file, a cut inside the 14-byte file header, one byte short of the 54
  // header bytes, and one byte short of the pixel data.
  for (size_t cut : {size_t(0), size_t(10), size_t(53), good.size() - 1}) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + cut);
    EXPECT_THROW(img->LoadBitmap(bytes), EDesignError) << "cut at " << cut;
  }
  std::vector<uint8_t> eightBit = good;
  // Byte 28 holds the bits per pixel, where MakeBmp writes 24.
  eightBit[28] = 8;
  EXPECT_THROW(img->LoadBitmap(eightBit), EDesignError);
  std::vector<uint8_t> huge = good;
  // Byte 21 is the top byte of the little-endian width that MakeBmp writes at offset 18.
  huge[21] = 0x7F;  // width in the hundreds of millions
  EXPECT_THROW(img->LoadBitmap(huge), EDesignError);
  // The undamaged copy still loads, so each refusal above comes from its damage alone.
  EXPECT_NO_THROW(img->LoadBitmap(good));
}

TEST(Labels, SizeThemselvesToTheirTextAndFollowFontChanges) {
  TTestForm form(Wrap(""));
  auto* label = form.CreateOwned<TRzLabel>();
  label->SetParent(&form);
  label->SetCaption(Gbk(L"用户名:"));
  EXPECT_GT(label->Width(), 20);
  EXPECT_EQ(label->Height(), 13);

  auto* link = form.CreateOwned<TbsSkinTextLabel>();
  link->SetParent(&form);
  // With ParentFont off, changes to the link's own Font are the ones it sizes itself to.
  link->SetParentFont(false);
  link->SetLines({Gbk(L"忘记密码 forgot")});
  int plainWidth = link->Width();
  link->Font().SetStyle(fsBold);
  EXPECT_GT(link->Width(), plainWidth) << "a bolder font resizes the label";
  link->Font().SetHeight(-22);
  EXPECT_GT(link->Height(), 20);
}

}  // namespace
