// The test host's own parts, checked before the dialog tests rely on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FakeCompanion.h"
#include "FakeLoginService.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

// Each client point must put the cursor exactly where ClientToScreen maps it, e.g. (263,91) lands
// at the client origin plus (263,91) on screen.
TEST(Harness, PointerLandsOnTheExactClientPixel) {
  Watchdog dog(30000, "pointer");
  UniqueWindow window = CreatePlainWindow("qz pointer", 0, 0, 400, 300);
  ASSERT_TRUE(window);
  ASSERT_TRUE(BringToFront(window.get()));
  struct Point { int x, y; };
  for (Point p : {Point{0, 0}, Point{1, 1}, Point{7, 3}, Point{100, 57}, Point{263, 91}, Point{300, 200}}) {
    EXPECT_TRUE(MoveMouseTo(window.get(), p.x, p.y)) << p.x << "," << p.y;
    POINT want{p.x, p.y}, now{};
    ClientToScreen(window.get(), &want);
    GetCursorPos(&now);
    EXPECT_EQ(want.x, now.x) << p.x << "," << p.y;
    EXPECT_EQ(want.y, now.y) << p.x << "," << p.y;
  }
}

TEST(Harness, ScreenShotReadsExactColours) {
  Watchdog dog(30000, "screen");
  UniqueWindow window = CreatePlainWindow("qz screen", 20, 20, 200, 150);
  ASSERT_TRUE(BringToFront(window.get()));
  HDC dc = GetDC(window.get());
  UniqueGdiObject brush(CreateSolidBrush(RGB(12, 200, 56)));
  // RECT's right and bottom are exclusive, so (29,19) is the last filled pixel and (30,20) lies
  // outside.
  RECT area{10, 10, 30, 20};
  FillRect(dc, &area, static_cast<HBRUSH>(brush.get()));
  ReleaseDC(window.get(), dc);
  // Flushes the batched GDI fill before the screen is read.
  GdiFlush();
  ScreenShot shot = TakeClientShot(window.get(), RECT{0, 0, 40, 30});
  ASSERT_EQ(40, shot.Width());
  EXPECT_EQ(Rgb(12, 200, 56), shot.At(10, 10));
  EXPECT_EQ(Rgb(12, 200, 56), shot.At(29, 19));
  EXPECT_NE(Rgb(12, 200, 56), shot.At(30, 20));
}

// A bare socket to the fake service's port, for driving it byte by byte.
struct RawClient {
  testsock::UniqueSock socket;
  bool Connect() {
    socket.reset(testsock::Connect(FakeLoginService::kPort));
    return static_cast<bool>(socket);
  }
  void Send(const std::string& s) { testsock::Send(socket.get(), s.data(), s.size()); }
  std::string ReadAll() {
    std::string all;
    char buf[512];
    // Reads until Recv returns zero or less, each call waiting up to 10000 ms.
    for (int n; (n = testsock::Recv(socket.get(), buf, sizeof buf, 10000)) > 0;) all.append(buf, n);
    return all;
  }
};

TEST(Harness, FakeServiceRecordsTheRequestInTwoPiecesAndAnswers) {
  Watchdog dog(30000, "service");
  FakeLoginService service(ServiceScript::kImmediate200);
  ASSERT_TRUE(service.Listening()) << service.Error();
  RawClient client;
  ASSERT_TRUE(client.Connect());
  // The head and the 5-byte body go in two sends, so the service must join them into one request.
  const std::string head = "POST /x HTTP/1.0\r\nContent-Length: 5\r\nHost: a\r\n\r\n";
  client.Send(head);
  client.Send("a=b&c");
  ASSERT_TRUE(service.WaitForRequests(1));
  // find returns 0 only when the reply begins with the status line.
  EXPECT_EQ(0u, client.ReadAll().find("HTTP/1.0 200 OK\r\n"));
  auto got = service.Connections();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(head + "a=b&c", got[0].bytes);
  ParsedRequest parsed = ParseRequest(got[0].bytes);
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ("POST /x HTTP/1.0", parsed.requestLine);
  EXPECT_EQ((std::vector<std::string>{"Content-Length: 5", "Host: a"}), parsed.headerLines);
  EXPECT_EQ("a=b&c", parsed.body);
}

TEST(Harness, ClosedScriptHangsUpAtOnce) {
  Watchdog dog(30000, "closed");
  FakeLoginService service(ServiceScript::kClosed);
  ASSERT_TRUE(service.Listening()) << service.Error();
  RawClient client;
  ASSERT_TRUE(client.Connect());
  // kClosed answers nothing, yet the connection is still counted.
  EXPECT_EQ("", client.ReadAll());
  EXPECT_EQ(1u, service.ConnectionCount());
}

TEST(Harness, FakeCompanionsExportWhatTheirNameSays) {
  Watchdog dog(30000, "companions");
  struct Row {
    CompanionKind kind;
    bool reg, retrieve;
  };
  // Which of the two entries each fake companion exports.
  for (Row row : {Row{CompanionKind::kBoth, true, true}, Row{CompanionKind::kRegisterOnly, true, false},
                  Row{CompanionKind::kNone, false, false}}) {
    ClearCompanionCalls();
    CompanionInstall install(row.kind);
    ASSERT_TRUE(install.Ok()) << FakeCompanionPath(row.kind);
    {
      UniqueModule module(LoadLibraryA(install.Path().c_str()));
      ASSERT_TRUE(module);
      auto reg = reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "User_Register"));
      auto retrieve = reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "User_RetrievePassword"));
      EXPECT_EQ(row.reg, reg != nullptr);
      EXPECT_EQ(row.retrieve, retrieve != nullptr);
      if (reg) reg();
      if (retrieve) retrieve();
    }
    std::vector<std::string> expected;
    // Calls made directly, with no dialog, are recorded with dialog=0.
    if (row.reg) expected.push_back("User_Register dialog=0");
    if (row.retrieve) expected.push_back("User_RetrievePassword dialog=0");
    EXPECT_EQ(expected, CompanionCalls());
  }
}

// This program run again with `argument` (a stuck step, see main): its exit code and what it
// wrote on stderr; exit code 0x100 when it did not end within 20 s.
struct ChildRun {
  // Left at 0x100 when the child cannot be started or is terminated after its 20 s wait.
  DWORD exitCode = 0x100;
  std::string stderrText;
};

ChildRun RunStuckChild(const char* argument) {
  ChildRun run;
  char dir[MAX_PATH], file[MAX_PATH], exe[MAX_PATH * 2] = {};
  // A temp file takes the child's stdout and stderr, and failing to make one returns the default
  // run.
  if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "qzs", 0, file)) return run;
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  {
    // The handle is inheritable and CreateProcessA passes TRUE for inheritance, so the child can
    // write into the file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    UniqueFile err(CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    if (!err) return run;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = err.get();
    si.hStdError = err.get();
    // The exe path is quoted so a path with spaces stays one argument.
    std::string command = std::string("\"") + exe + "\" " + argument;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
      // On timeout the child is terminated and exitCode keeps 0x100.
      if (WaitForSingleObject(process.get(), 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process.get(), &run.exitCode);
      else TerminateProcess(process.get(), 1);
    }
  }
  {
    // The writing handle was closed when the scope above ended, so the whole output is read back
    // here.
    UniqueFile in(CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    char buf[4096];
    DWORD got = 0;
    while (in && ReadFile(in.get(), buf, sizeof buf, &got, nullptr) && got > 0) run.stderrText.append(buf, got);
  }
  DeleteFileA(file);
  return run;
}

// A stuck step ends its process (exit code 3) well before the program's last watchdog, with
// a message naming what it waited for: never minutes of silence.
TEST(Harness, AStuckWaitEndsTheProcessNamingItsStep) {
  // 60 s covers two children of up to 20 s each.
  Watchdog dog(60000, "stuck children");
  const ChildRun watched = RunStuckChild("--stuck-watchdog");
  EXPECT_EQ(3u, watched.exitCode) << watched.stderrText;
  EXPECT_NE(std::string::npos, watched.stderrText.find("'stuck dialog' did not finish")) << watched.stderrText;
  EXPECT_NE(std::string::npos, watched.stderrText.find("waiting for the dialog to end on WM_CLOSE"))
      << watched.stderrText;
  const ChildRun given = RunStuckChild("--stuck-give-up");
  EXPECT_EQ(3u, given.exitCode) << given.stderrText;
  EXPECT_NE(std::string::npos, given.stderrText.find("test host: gave up waiting for the login dialog to end"))
      << given.stderrText;
}

}  // namespace

// The stuck-child modes are handled before gtest sees the arguments.
int main(int argc, char** argv) {
  // The stuck children of AStuckWaitEndsTheProcessNamingItsStep: a step that never ends.
  if (argc > 1 && std::strcmp(argv[1], "--stuck-watchdog") == 0) {
    // A 300 ms watchdog over a wait on an event that is never set, so only the watchdog ends this
    // process. The test expects exit code 3 and its step named on stderr.
    qztest::Watchdog dog(300, "stuck dialog");
    dog.Waiting("the dialog to end on WM_CLOSE");
    qztest::UniqueKernelHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    WaitForSingleObject(never.get(), INFINITE);
    return 0;
  }
  // The give-up path, which the test expects to end with exit code 3 and a "test host: gave up
  // waiting for" message.
  if (argc > 1 && std::strcmp(argv[1], "--stuck-give-up") == 0)
    qztest::GiveUp("test host", "the login dialog to end on a close request");
  ::testing::InitGoogleTest(&argc, argv);
  // A 110 s watchdog over the whole run, above each test's own.
  qztest::Watchdog dog(110000, "workflow_harness");
  return RUN_ALL_TESTS();
}
