// After a real typed login, no copy of the password is left anywhere in the process: every
// committed readable page is scanned for it (as typed, as UTF-16, as sent). The password
// exists only masked in the program and as keystrokes; the needles are made at scan time in
// memory the scan skips, and no C-runtime string call ever sees a buffer holding it (some
// runtimes copy their input into per-thread scratch memory).
#include <cstdio>
#include <string_view>
#include <thread>

#include "DialogFixture.h"
#include "RequestFrame.h"

namespace wf {
namespace {

using namespace qztest;

// The password, each UTF-16 unit masked, so the program image holds no copy of it.
constexpr wchar_t kMask = 0x5A5A;
constexpr wchar_t kMaskedPassword[] = {L'R' ^ kMask, L'v' ^ kMask, L'8' ^ kMask, L'#' ^ kMask, L'm' ^ kMask,
                                       L'Q' ^ kMask, L'2' ^ kMask, L'j' ^ kMask, L'L' ^ kMask, L'p' ^ kMask,
                                       0x4E2D ^ kMask, 0x6587 ^ kMask};
constexpr size_t kPasswordChars = sizeof kMaskedPassword / sizeof kMaskedPassword[0];
// Read at run time, so the compiler cannot unmask the table into a constant of its own.
volatile wchar_t gMask = kMask;
wchar_t PasswordChar(size_t i) { return static_cast<wchar_t>(kMaskedPassword[i] ^ gMask); }
constexpr int kPasswordBytes = 14;    // GBK: each Chinese character takes two
constexpr size_t kEncodedBytes = 24;  // "#" and the four GBK bytes as %XX
// A freed heap block starts with the heap's own bookkeeping, which hides the first
// characters of what it held: pieces of this many UTF-16 units count as copies too.
constexpr size_t kPieceChars = 3;
const char kBodyStart[] = "userid=abcd&password=";

// Memory of our own that the scan leaves out: the needles live here.
class PrivatePages {
 public:
  explicit PrivatePages(size_t size)
      : size_(size), p_(static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~PrivatePages() {
    if (p_ != nullptr) {
      SecureZeroMemory(p_, size_);
      VirtualFree(p_, 0, MEM_RELEASE);
    }
  }
  PrivatePages(const PrivatePages&) = delete;
  PrivatePages& operator=(const PrivatePages&) = delete;
  unsigned char* get() const { return p_; }
  bool Holds(const unsigned char* at) const { return at >= p_ && at < p_ + size_; }

 private:
  size_t size_;
  unsigned char* p_;
};

struct Needle {
  const unsigned char* bytes;
  size_t size;
  const char* what;
};

bool Readable(const MEMORY_BASIC_INFORMATION& m) {
  if (m.State != MEM_COMMIT || (m.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
  return (m.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                       PAGE_EXECUTE_WRITECOPY)) != 0;
}

// Every place outside `own` where a needle occurs, as text lines.
std::vector<std::string> ScanProcess(const Needle* needles, size_t count, const PrivatePages& own) {
  std::vector<std::string> found;
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  auto* at = static_cast<const unsigned char*>(info.lpMinimumApplicationAddress);
  const auto* end = static_cast<const unsigned char*>(info.lpMaximumApplicationAddress);
  MEMORY_BASIC_INFORMATION m;
  while (at < end && VirtualQuery(at, &m, sizeof m) == sizeof m) {
    const auto* base = static_cast<const unsigned char*>(m.BaseAddress);
    if (Readable(m) && !own.Holds(base)) {
      for (size_t n = 0; n < count; ++n) {
        const Needle& needle = needles[n];
        for (size_t i = 0; i + needle.size <= m.RegionSize; ++i) {
          if (base[i] != needle.bytes[0]) continue;
          size_t k = 1;
          while (k < needle.size && base[i + k] == needle.bytes[k]) ++k;
          if (k == needle.size) {
            char where[128];
            std::snprintf(where, sizeof where, "%s at %p (region %p, protect %lx)", needle.what,
                          static_cast<const void*>(base + i), static_cast<const void*>(base),
                          static_cast<unsigned long>(m.Protect));
            found.push_back(where);
          }
        }
      }
    }
    at = base + m.RegionSize;
  }
  return found;
}

// A login service that keeps nothing: it reads one request into its own buffer, notes
// only its length and whether the body starts as a login does, wipes the buffer, answers.
class ForgetfulService {
 public:
  ForgetfulService() : listener_(ListenOnLoginPort(&error_)) {
    if (listener_) thread_ = std::thread([this] { Serve(); });
  }
  ~ForgetfulService() {
    listener_.reset();
    if (thread_.joinable()) thread_.join();
  }
  bool Listening() const { return static_cast<bool>(listener_); }
  const std::string& Error() const { return error_; }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  int requests = 0;
  size_t bodyBytes = 0;
  bool bodyIsLogin = false;

 private:
  void Serve() {
    const testsock::UniqueSock c(testsock::Accept(listener_.get(), 30000));
    if (!c) return;
    char buffer[4096];
    size_t got = 0;
    testsock::RequestFrame frame;
    while (got < sizeof buffer && !frame.CompleteIn(got)) {
      const int n = testsock::Recv(c.get(), buffer + got, sizeof buffer - got, 30000);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      frame = testsock::FrameRequest(std::string_view(buffer, got));
    }
    if (frame.CompleteIn(got)) {
      ++requests;
      bodyBytes = frame.bodyBytes;
      bodyIsLogin = bodyBytes >= sizeof kBodyStart - 1;
      for (size_t i = 0; bodyIsLogin && i < sizeof kBodyStart - 1; ++i)
        bodyIsLogin = buffer[frame.headBytes + i] == kBodyStart[i];
    }
    SecureZeroMemory(buffer, sizeof buffer);
    const char answer[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
    testsock::Send(c.get(), answer, sizeof answer - 1);
  }

  std::string error_;
  testsock::UniqueSock listener_;
  std::thread thread_;
};

using ResidueTest = DialogTest;

TEST_F(ResidueTest, NoCopyOfThePasswordIsLeftAfterATypedLogin) {
  ForgetfulService service;
  ASSERT_TRUE(service.Listening()) << service.Error();
  Open();
  ASSERT_TRUE(TypeInto(user_, L"abcd", "abcd"));
  FocusBox(password_);
  {
    std::wstring typed(kPasswordChars, L'\0');
    for (size_t i = 0; i < kPasswordChars; ++i) typed[i] = PasswordChar(i);
    TypeText(typed);
    SecureZeroMemory(&typed[0], typed.size() * sizeof(wchar_t));
  }
  // Only the length is read back: reading the text would copy the password into this test.
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(password_, WM_GETTEXTLENGTH, 0, 0) == static_cast<LRESULT>(kPasswordChars); }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitEnded());
  service.Join();
  ASSERT_EQ(service.requests, 1);
  EXPECT_TRUE(service.bodyIsLogin);
  EXPECT_EQ(service.bodyBytes, sizeof kBodyStart - 1 + kEncodedBytes);
  session_.reset();  // the dialog's thread has ended; its stack is gone with it

  // The needles: the password as typed (GBK), as UTF-16, and percent-encoded as sent.
  PrivatePages own(4096);
  ASSERT_NE(own.get(), nullptr);
  unsigned char* gbk = own.get();
  unsigned char* wide = gbk + 64;
  unsigned char* encoded = wide + 64;
  static const char kHex[] = "0123456789ABCDEF";
  size_t g = 0, e = 0;
  for (size_t i = 0; i < kPasswordChars; ++i) {
    const wchar_t ch = PasswordChar(i);
    wide[2 * i] = static_cast<unsigned char>(ch & 0xFF);
    wide[2 * i + 1] = static_cast<unsigned char>(ch >> 8);
    char bytes[4];
    const int n = WideCharToMultiByte(936, 0, &ch, 1, bytes, sizeof bytes, nullptr, nullptr);
    for (int b = 0; b < n; ++b) {
      const unsigned char byte = static_cast<unsigned char>(bytes[b]);
      gbk[g++] = byte;
      if (byte == '#' || byte >= 0x81) {
        encoded[e++] = '%';
        encoded[e++] = static_cast<unsigned char>(kHex[byte >> 4]);
        encoded[e++] = static_cast<unsigned char>(kHex[byte & 0xF]);
      } else {
        encoded[e++] = byte;
      }
    }
    SecureZeroMemory(bytes, sizeof bytes);
  }
  ASSERT_EQ(g, static_cast<size_t>(kPasswordBytes));
  ASSERT_EQ(e, kEncodedBytes);
  std::vector<Needle> needles = {{gbk, g, "typed bytes"}, {encoded, e, "encoded"}};
  for (size_t i = 0; i + kPieceChars <= kPasswordChars; ++i) needles.push_back({wide + 2 * i, 2 * kPieceChars, "UTF-16 piece"});
  const std::vector<std::string> found = ScanProcess(needles.data(), needles.size(), own);
  EXPECT_TRUE(found.empty()) << found.size() << " copies, the first: " << (found.empty() ? "" : found[0]);
}

}  // namespace
}  // namespace wf
