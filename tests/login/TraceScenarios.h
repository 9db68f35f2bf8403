// The logins the trace test watches: one row per way through the dialog. The scenario
// program (TraceScenarios_win.cpp) drives a row's dialog; the trace test
// (TraceTest_win.cpp) runs that program as its debugger and compares the lines it wrote
// with the row's. Windows-only.
#pragma once

#include <ostream>
#include <vector>

namespace tracetest {

// Typed in every row, and found in no line: distinctive, so a leak cannot hide.
inline constexpr wchar_t kTypedUserName[] = L"zq7Trace.user";
inline constexpr char kTypedUserNameA[] = "zq7Trace.user";
inline constexpr wchar_t kTypedPassword[] = L"Pw9Secret#kx";
inline constexpr char kTypedPasswordA[] = "Pw9Secret#kx";

enum class Service { kNone, kAnswers200 };
enum class Companion { kMissing, kBoth };
enum class Ending {
  kEnterInPassword, kLoginButton, kRegisterLink, kPasswordLink, kEscInPassword, kExitButton, kCloseCross,
  kForegroundWatch, kQuit, kCloseFromOutside
};

struct Scenario {
  const char* name;  // also the scenario program's test name
  Service service;
  Companion companion;
  Ending ending;
  // The lines after "QZUserSysLogin: " between the dialog's showing and its ending (the
  // post, the companion), then the ending's own line; a "*" stands for any text.
  std::vector<const char*> middle;
  const char* ended;
};

inline const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> rows = {
      {"LoginAccepted", Service::kAnswers200, Companion::kMissing, Ending::kEnterInPassword,
       {"post: ok, status 200, 2 bytes, * ms, 0 redirects followed"}, "dialog ended by the Enter key in the password box (login)"},
      {"ServiceRefused", Service::kNone, Companion::kMissing, Ending::kLoginButton,
       {"post: ConnectRefused, no status, 0 bytes, * ms, 0 redirects followed"}, "dialog ended by the login button"},
      {"CompanionMissing", Service::kNone, Companion::kMissing, Ending::kRegisterLink,
       {"companion: usermgr.dll missing, User_Register not run"}, "dialog ended by the registration link"},
      {"CompanionRuns", Service::kNone, Companion::kBoth, Ending::kPasswordLink,
       {"companion: found at *\\usermgr.dll, running User_RetrievePassword"}, "dialog ended by the password-recovery link"},
      {"EscKey", Service::kNone, Companion::kMissing, Ending::kEscInPassword, {},
       "dialog ended by the Esc key in the password box"},
      {"ExitButton", Service::kNone, Companion::kMissing, Ending::kExitButton, {}, "dialog ended by the exit button"},
      {"CloseCross", Service::kNone, Companion::kMissing, Ending::kCloseCross, {}, "dialog ended by the close cross"},
      {"ForegroundWatch", Service::kNone, Companion::kMissing, Ending::kForegroundWatch, {},
       "dialog ended by the foreground watch (another window came to the front)"},
      {"Quit", Service::kNone, Companion::kMissing, Ending::kQuit, {}, "dialog ended by a quit"},
      {"CloseFromOutside", Service::kNone, Companion::kMissing, Ending::kCloseFromOutside, {},
       "dialog ended by a close from outside"},
  };
  return rows;
}

inline void PrintTo(const Scenario& row, std::ostream* os) { *os << row.name; }

}  // namespace tracetest
