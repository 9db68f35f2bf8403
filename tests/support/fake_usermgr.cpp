// A fake account companion: records each entry call in the file named by
// QZ_FAKE_USERMGR_LOG, with whether the login window was visible meanwhile.
// FAKE_REGISTER / FAKE_RETRIEVE choose which entries this build exports.
#include <windows.h>

#include <cstdio>

namespace {
[[maybe_unused]] void Record(const char* entry) {
  char path[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("QZ_FAKE_USERMGR_LOG", path, sizeof path)) return;
  HWND login = FindWindowW(nullptr, L"\x7528\x6237\x767B\x9646");  // 用户登陆, on any system
  if (FILE* f = std::fopen(path, "ab")) {
    std::fprintf(f, "%s dialog=%d\n", entry, login && IsWindowVisible(login) ? 1 : 0);
    std::fclose(f);
  }
}
}  // namespace

extern "C" {
#ifdef FAKE_REGISTER
__declspec(dllexport) void User_Register() { Record("User_Register"); }
#endif
#ifdef FAKE_RETRIEVE
__declspec(dllexport) void User_RetrievePassword() { Record("User_RetrievePassword"); }
#endif
// Something to export when neither entry is built.
__declspec(dllexport) int User_Version() { return 1; }
}
