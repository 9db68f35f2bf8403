// A host as a developer builds it from the release archive: it includes QZUserSysLogin.h
// and links libQZUserSysLogin.dll.a (MinGW), so Windows loads the QZUserSysLogin.dll beside
// it at start. It calls ActiveLogin from C and from C++; meanwhile the test support finds the
// dialog and closes it. Exits 0 when the DLL beside it was the one loaded and the dialog
// showed both times.
#include "QZUserSysLogin.h"

#include <cstdio>
#include <string>

#include "UiTestHost.h"

extern "C" void WINAPI CallActiveLoginFromC(void);

namespace {

bool ShowsTheDialog(void(WINAPI* call)(), const char* from) {
  bool shown = false;
  qztest::RunDialogOnThisThread(call, [&](HWND dialog) { shown = dialog != nullptr; });
  if (!shown) std::fprintf(stderr, "implicit host: ActiveLogin called from %s showed no dialog\n", from);
  return shown;
}

}  // namespace

int main() {
  qztest::Watchdog dog(120000, "the implicitly linked host");
  HMODULE module = GetModuleHandleA("QZUserSysLogin.dll");
  char path[MAX_PATH * 2] = {};
  const DWORD n = module ? GetModuleFileNameA(module, path, sizeof path) : 0;
  const std::string expected = qztest::ExeDirectory() + "QZUserSysLogin.dll";
  if (n == 0 || lstrcmpiA(path, expected.c_str()) != 0) {
    std::fprintf(stderr, "implicit host: QZUserSysLogin.dll loaded from '%s', not from beside the host ('%s')\n",
                 path, expected.c_str());
    return 1;
  }
  const bool fromC = ShowsTheDialog(CallActiveLoginFromC, "C");
  const bool fromCxx = ShowsTheDialog(ActiveLogin, "C++");
  if (!fromC || !fromCxx) return 1;
  std::printf("implicit host: %s loaded through the import library; the dialog showed and closed, from C and C++\n",
              path);
  return 0;
}
