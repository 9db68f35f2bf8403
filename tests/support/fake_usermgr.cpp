// A fake account companion: records each entry call in the file named by
// QZ_FAKE_USERMGR_LOG, with whether the login window was visible meanwhile, and in the one
// named by QZ_FAKE_USERMGR_DPI_LOG (when set), with the calling thread's DPI awareness.
// With QZ_FAKE_USERMGR_PUMP_MS set, each entry then runs a message loop of its own for that
// many milliseconds, as a companion that shows a window does, with QZ_FAKE_USERMGR_PUMPING
// set meanwhile. FAKE_REGISTER / FAKE_RETRIEVE choose which entries this build exports.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The calling thread's DPI awareness (0 unaware, 2 per monitor; -1 without the calls).
int ThreadAwareness() {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto get = reinterpret_cast<HANDLE(WINAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  const auto awareness = reinterpret_cast<int(WINAPI*)(HANDLE)>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  return get && awareness ? awareness(get()) : -1;
}

// Dispatches the thread's messages for the time QZ_FAKE_USERMGR_PUMP_MS names, if it does.
[[maybe_unused]] void PumpIfAsked() {
  char text[32] = {};
  if (!GetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMP_MS", text, sizeof text)) return;
  const DWORD ms = static_cast<DWORD>(std::strtoul(text, nullptr, 10));
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMPING", "1");
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  SetEnvironmentVariableA("QZ_FAKE_USERMGR_PUMPING", nullptr);
}

[[maybe_unused]] void Record(const char* entry) {
  // The thread as the host's code finds it, in a log of its own when one is named:
  // "<entry> awareness=<n>".
  char dpiPath[MAX_PATH] = {};
  if (GetEnvironmentVariableA("QZ_FAKE_USERMGR_DPI_LOG", dpiPath, sizeof dpiPath))
    if (FILE* f = std::fopen(dpiPath, "ab")) {
      std::fprintf(f, "%s awareness=%d\n", entry, ThreadAwareness());
      std::fclose(f);
    }
  char path[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("QZ_FAKE_USERMGR_LOG", path, sizeof path)) return;
  HWND login = FindWindowW(nullptr, L"\x7528\x6237\x767B\x9646");  // 用户登陆, on any system
  if (FILE* f = std::fopen(path, "ab")) {
    std::fprintf(f, "%s dialog=%d\n", entry, login && IsWindowVisible(login) ? 1 : 0);
    std::fclose(f);
  }
}

[[maybe_unused]] void Enter(const char* entry) {
  Record(entry);
  PumpIfAsked();
}
}  // namespace

extern "C" {
#ifdef FAKE_REGISTER
__declspec(dllexport) void User_Register() { Enter("User_Register"); }
#endif
#ifdef FAKE_RETRIEVE
__declspec(dllexport) void User_RetrievePassword() { Enter("User_RetrievePassword"); }
#endif
// Something to export when neither entry is built.
__declspec(dllexport) int User_Version() { return 1; }
}
