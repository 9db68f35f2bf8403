// Saves six looks of the dialog as BMP files in the directory given as the argument:
// links.bmp (pointer over the password-recovery link), faded.bmp (login button during a
// slow post), msgbox.bmp (the message about a short user name), keyboard.bmp (the
// password-recovery link reached with Tab, its focus cue showing), caps-lock.bmp (the
// password box's balloon with Caps Lock on) and high-contrast.bmp (the dialog in a black
// high-contrast scheme, as Windows would report it; see HighContrast_win.h). With a second
// argument "unaware-host", only unaware-host.bmp: the dialog of a host whose thread is
// unaware.
#include <algorithm>
#include <cstdio>
#include <string>

#include "CapsLockBalloon_win.h"
#include "DpiAwareness.h"
#include "FakeLoginService.h"
#include "HighContrast_win.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

RECT Around(HWND a, HWND b = nullptr) {
  RECT r{};
  GetWindowRect(a, &r);
  if (b) {
    RECT rb{};
    GetWindowRect(b, &rb);
    r = RECT{std::min(r.left, rb.left), std::min(r.top, rb.top), std::max(r.right, rb.right),
             std::max(r.bottom, rb.bottom)};
  }
  return RECT{r.left - 20, r.top - 20, r.right + 20, r.bottom + 20};
}

bool Save(const RECT& r, const std::string& path) {
  bool ok = ScreenShot::Take(r).SaveBmp(path);
  std::printf("%s %s\n", ok ? "saved" : "could not save", path.c_str());
  return ok;
}

HWND Open(DialogSession& session) {
  HWND dialog = session.WaitForDialog();
  if (!dialog) return nullptr;
  HWND user = EditBox(dialog, 0);
  WaitUntil([&] { return GetForegroundWindow() == dialog && FocusOfThread(session.ThreadId()) == user; });
  return dialog;
}

// Waits until the pixels of a client rectangle stop changing (a repaint has landed).
void Settle(HWND dialog, const RECT& area) {
  ScreenShot last = TakeClientShot(dialog, area);
  int same = 0;
  WaitUntil(
      [&] {
        ScreenShot now = TakeClientShot(dialog, area);
        bool equal = true;
        for (int y = 0; y < now.Height() && equal; ++y)
          for (int x = 0; x < now.Width() && equal; ++x) equal = now.At(x, y) == last.At(x, y);
        last = std::move(now);
        same = equal ? same + 1 : 0;
        return same >= 10;
      },
      3000);
}

// The dialog called from an undeclared host (its thread set unaware) on this screen, with
// the host's window beside it: unaware-host.bmp. Run in a prefix of another resolution
// (tests/login/make_test_prefix.sh ... dpi=144) for docs/shot-unaware-host-144dpi.png.
int UnawareHostShot(const LoginLibrary& library, const std::string& dir) {
  PerMonitorScope aware;  // this thread measures and takes the screen as it is
  _putenv("QZ_TEST_HOST=unaware");  // read by the session's thread (DpiAwareness.h)
  SetCursorPos(0, 0);
  DialogSession session(library);
  HWND dialog = Open(session);
  if (!dialog) return 1;
  TypeText(L"alice");
  RECT client{};
  GetClientRect(dialog, &client);
  Settle(dialog, client);
  const bool saved = Save(Around(dialog, session.HostWindow()), dir + "\\unaware-host.bmp");
  std::printf("dialog awareness %d at %d dpi, host window awareness %d\n", WindowAwareness(dialog),
              WindowDpi(dialog), WindowAwareness(session.HostWindow()));
  PressKey(VK_ESCAPE);
  session.WaitEnded();
  std::printf("host thread awareness %d before the call, %d after\n", session.AwarenessBefore(),
              session.AwarenessAfter());
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Watchdog dog(60000, "dialog_shots");
  const std::string dir = argc > 1 ? argv[1] : ".";
  LoginLibrary library;
  if (!library.ActiveLogin()) {
    std::printf("%s\n", library.Error().c_str());
    return 1;
  }
  if (argc > 2 && std::string(argv[2]) == "unaware-host") return UnawareHostShot(library, dir);
  {
    DialogSession session(library);
    HWND dialog = Open(session);
    if (!dialog) return 1;
    TypeText(L"alice");
    MoveMouseTo(dialog, 266, 93);
    Settle(dialog, RECT{250, 50, 320, 105});
    Save(Around(dialog), dir + "\\links.bmp");
    PressKey(VK_ESCAPE);
    session.WaitEnded();
  }
  {
    FakeLoginService service(ServiceScript::kSlow, 3000);
    SetCursorPos(0, 0);  // away from where the links will be
    DialogSession session(library);
    HWND dialog = Open(session);
    if (!dialog) return 1;
    TypeText(L"alice");
    PressKey(VK_TAB);
    TypeText(L"secret");
    WaitUntil([&] { return EditTextA(EditBox(dialog, 1)) == "secret"; });
    MoveMouseTo(dialog, 20, 120);
    PressKey(VK_RETURN);
    service.WaitForRequests(1);
    Save(Around(dialog), dir + "\\faded.bmp");
    session.WaitEnded();
  }
  {
    SetCursorPos(0, 0);
    DialogSession session(library);
    HWND dialog = Open(session);
    if (!dialog) return 1;
    TypeText(L"abc");
    PressKey(VK_TAB);
    PressKey(VK_RETURN);
    HWND box = WaitForOwnedMessageBox(dialog);
    if (box) {
      Settle(dialog, RECT{0, 0, 320, 180});
      Save(Around(dialog, box), dir + "\\msgbox.bmp");
      DismissMessageBox(box);
    }
    PressKey(VK_ESCAPE);
    session.WaitEnded();
  }
  {
    SetCursorPos(0, 0);
    DialogSession session(library);
    HWND dialog = Open(session);
    if (!dialog) return 1;
    TypeText(L"alice");
    // Password box, login button, exit button, registration link, password link.
    for (int i = 0; i < 5; ++i) PressKey(VK_TAB);
    Settle(dialog, RECT{250, 50, 320, 105});
    Save(Around(dialog), dir + "\\keyboard.bmp");
    PressKey(VK_ESCAPE);
    session.WaitEnded();
  }
  {
    SetCursorPos(0, 0);
    DialogSession session(library);
    HWND dialog = Open(session);
    if (!dialog) return 1;
    TypeText(L"alice");
    PressKey(VK_TAB);
    TypeText(L"secret");
    SetCapsLock(true);
    HWND balloon = nullptr;
    WaitUntil([&] { return (balloon = ShownTooltip(session.ThreadId())) != nullptr; });
    if (balloon) {
      WaitUntil([&] { return BalloonOnScreen(balloon); });
      Settle(dialog, RECT{0, 0, 320, 180});
      WaitUntil([&] { return BalloonOnScreen(balloon); });
      Save(Around(dialog, balloon), dir + "\\caps-lock.bmp");
    }
    SetCapsLock(false);
    PressKey(VK_ESCAPE);
    session.WaitEnded();
  }
  {
    ContrastImport contrast(library.get());
    ContrastImport::SetOn(true);
    SchemeScope scheme;
    scheme.Set(BlackScheme());
    SetCursorPos(0, 0);
    DialogSession session(library);
    HWND dialog = Open(session);
    if (!dialog) return 1;
    TypeText(L"alice");
    PressKey(VK_TAB);
    TypeText(L"secret");
    // The keyboard's focus cue on the login button.
    PressKey(VK_TAB);
    Settle(dialog, RECT{0, 0, 320, 180});
    Save(Around(dialog), dir + "\\high-contrast.bmp");
    PressKey(VK_ESCAPE);
    session.WaitEnded();
  }
  return 0;
}
