// The trace for the field as a support engineer's debugger sees it: this program is the
// debugger of the scenario program (TraceScenarios_win.cpp), runs each row of
// TraceScenarios.h there and reads every OutputDebugString line. Each event shows once, in
// its order, under the fixed prefix; the typed user name and password, the URL and the
// service's answer show in none.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TraceScenarios.h"
#include "UiTestHost.h"

#ifndef QZ_TRACE_SCENARIOS_EXE
#error "QZ_TRACE_SCENARIOS_EXE names the scenario program (tests/login/CMakeLists.txt)"
#endif
#ifndef QZ_LOGIN_VERSION
#error "QZ_LOGIN_VERSION is the version record's version (login/CMakeLists.txt)"
#endif

namespace {

using namespace qztest;
using tracetest::Scenario;

constexpr char kPrefix[] = "QZUserSysLogin: ";

struct DebuggedRun {
  std::vector<std::string> lines;  // the library's, without the prefix and line end
  std::vector<std::string> others;  // any other debug output, for the failure message
  DWORD exitCode = 0;
  bool exited = false;
  std::string problem;
};

// The debug string of an OUTPUT_DEBUG_STRING_EVENT, read from the child's memory. Wine 8
// delivers OutputDebugStringW as ANSI text (fUnicode 0); Windows as UTF-16.
std::string ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  const size_t units = info.nDebugStringLength;
  if (info.fUnicode) {
    std::vector<wchar_t> wide(units + 1, L'\0');
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, info.lpDebugStringData, wide.data(), units * sizeof(wchar_t), &got)) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, text.data(), n, nullptr, nullptr);
    return text.c_str();
  }
  std::string text(units, '\0');
  SIZE_T got = 0;
  if (!ReadProcessMemory(process, info.lpDebugStringData, text.data(), units, &got)) return {};
  return text.c_str();  // up to its NUL
}

// Runs the scenario program on one row as its debugger, until it exits.
DebuggedRun RunUnderDebugger(const Scenario& row, DWORD timeoutMs) {
  DebuggedRun run;
  std::string command = "\"" + ToWindowsPath(QZ_TRACE_SCENARIOS_EXE) +
                        "\" --gtest_filter=Rows/TraceScenario.Drive/" + row.name;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                      &startup, &info)) {
    run.problem = "CreateProcess failed, error " + std::to_string(GetLastError()) + ": " + command;
    return run;
  }
  UniqueKernelHandle process(info.hProcess);
  UniqueKernelHandle thread(info.hThread);
  const double deadline = NowMs() + timeoutMs;
  while (!run.exited) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, 500)) {
      if (NowMs() > deadline && run.problem.empty()) {
        run.problem = "the scenario program did not end in time; ended";
        TerminateProcess(process.get(), 4);
      }
      continue;
    }
    DWORD continueStatus = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT: {
        std::string text = ReadDebugString(process.get(), event.u.DebugString);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.compare(0, sizeof kPrefix - 1, kPrefix) == 0) {
          run.lines.push_back(text.substr(sizeof kPrefix - 1));
        } else {
          run.others.push_back(text);
        }
        break;
      }
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is ours to pass; every other exception is the program's.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
          continueStatus = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        run.exitCode = event.u.ExitProcess.dwExitCode;
        run.exited = true;
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
  }
  return run;
}

std::string Listing(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text.empty() ? "\n  (none)" : text;
}

// `pattern` with at most one "*", which stands for any text.
bool Matches(const std::string& line, const std::string& pattern) {
  const size_t star = pattern.find('*');
  if (star == std::string::npos) return line == pattern;
  const std::string before = pattern.substr(0, star), after = pattern.substr(star + 1);
  return line.size() >= before.size() + after.size() && line.compare(0, before.size(), before) == 0 &&
         line.compare(line.size() - after.size(), after.size(), after) == 0;
}

class TraceTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(TraceTest, EachEventOnceInOrderAndNothingTyped) {
  const Scenario& row = GetParam();
  Watchdog dog(150000, std::string("trace of ") + row.name);
  const DebuggedRun run = RunUnderDebugger(row, 120000);
  ASSERT_EQ("", run.problem);
  ASSERT_EQ(0u, run.exitCode) << "the scenario program failed its own steps; lines:" << Listing(run.lines);

  std::vector<std::string> expected = {
      std::string("call starts: version ") + QZ_LOGIN_VERSION + ", " + std::to_string(sizeof(void*) * 8) +
          "-bit, host thread DPI awareness per-monitor aware",
      "dialog shown: 320 x 180 pixels at 96 dpi"};
  expected.insert(expected.end(), row.middle.begin(), row.middle.end());
  expected.push_back(row.ended);
  expected.push_back("call returns");
  const std::string listing = Listing(run.lines) + "\nother debug output:" + Listing(run.others);
  ASSERT_EQ(expected.size(), run.lines.size()) << "lines:" << listing;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(Matches(run.lines[i], expected[i])) << "line " << i << " is not '" << expected[i] << "'; lines:" << listing;

  // What the user typed, the URL and the service's answer ("OK") are never traced; nor is a
  // length of the typed texts, which no line gives a place to.
  for (const std::string& line : run.lines) {
    for (const char* secret : {tracetest::kTypedUserNameA, tracetest::kTypedPasswordA, "zq7Trace", "Pw9Secret",
                               "127.0.0.1", "18611", "userlogin", " OK"}) {
      EXPECT_EQ(std::string::npos, line.find(secret)) << "'" << secret << "' in the line: " << line;
    }
  }
  for (const std::string& other : run.others) {
    EXPECT_EQ(std::string::npos, other.find(tracetest::kTypedPasswordA)) << "the password in debug output: " << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, TraceTest, ::testing::ValuesIn(tracetest::Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
