// The test host's own parts, checked before the dialog tests rely on them.
#include <gtest/gtest.h>

#include "FakeCompanion.h"
#include "FakeLoginService.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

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
  RECT area{10, 10, 30, 20};
  FillRect(dc, &area, static_cast<HBRUSH>(brush.get()));
  ReleaseDC(window.get(), dc);
  GdiFlush();
  ScreenShot shot = TakeClientShot(window.get(), RECT{0, 0, 40, 30});
  ASSERT_EQ(40, shot.Width());
  EXPECT_EQ(Rgb(12, 200, 56), shot.At(10, 10));
  EXPECT_EQ(Rgb(12, 200, 56), shot.At(29, 19));
  EXPECT_NE(Rgb(12, 200, 56), shot.At(30, 20));
}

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
  const std::string head = "POST /x HTTP/1.0\r\nContent-Length: 5\r\nHost: a\r\n\r\n";
  client.Send(head);
  client.Send("a=b&c");
  ASSERT_TRUE(service.WaitForRequests(1));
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
  EXPECT_EQ("", client.ReadAll());
  EXPECT_EQ(1u, service.ConnectionCount());
}

TEST(Harness, FakeCompanionsExportWhatTheirNameSays) {
  Watchdog dog(30000, "companions");
  struct Row {
    CompanionKind kind;
    bool reg, retrieve;
  };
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
    if (row.reg) expected.push_back("User_Register dialog=0");
    if (row.retrieve) expected.push_back("User_RetrievePassword dialog=0");
    EXPECT_EQ(expected, CompanionCalls());
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qztest::Watchdog dog(110000, "workflow_harness");
  return RUN_ALL_TESTS();
}
