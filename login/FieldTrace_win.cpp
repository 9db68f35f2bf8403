/*
 * Writes one debugger line per call event. Each public function hands Trace a lambda that fills a
 * Line. Line gathers ASCII words, wide text and decimal numbers into a WideText, and Send passes
 * the whole line to OutputDebugStringW. Trace swallows any exception while building, so every
 * function keeps its noexcept promise.
 */
#include "login/FieldTrace_win.h"

#include "base/WideText.h"

#ifndef QZ_LOGIN_VERSION
#error "QZ_LOGIN_VERSION (the version record's version) is set by login/CMakeLists.txt"
#endif

namespace fieldtrace {

namespace {

// One line, built from ASCII words, numbers and wide text (a path), then sent whole.
class Line {
 public:
  explicit Line(const char* event) {
    // Every line begins with this prefix, followed by the event's words.
    Add("QZUserSysLogin: ");
    Add(event);
  }
  Line& Add(const char* ascii) {
    base::AppendAscii(text_, ascii);
    return *this;
  }
  Line& Add(const wchar_t* wide) {
    for (; *wide; ++wide) text_.push_back(*wide);
    return *this;
  }
  Line& Add(long long number) {
    // 24 places hold the 20 digits of the largest unsigned long long. Example: -42 gives magnitude
    // 42, stored as '2','4', then written as "-42".
    char digits[24];
    int n = 0;
    // Digits from the lowest; the magnitude as unsigned, so the most negative value works.
    unsigned long long magnitude = number < 0 ? 0ull - static_cast<unsigned long long>(number)
                                              : static_cast<unsigned long long>(number);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) text_.push_back(L'-');
    while (n > 0) text_.push_back(static_cast<wchar_t>(digits[--n]));
    return *this;
  }
  void Send() {
    text_.push_back(L'\n');
    // OutputDebugStringW reads up to a terminating null, which the WideText does not otherwise end
    // with.
    text_.push_back(L'\0');
    OutputDebugStringW(text_.data());
  }

 private:
  base::WideText text_;
};

// Runs `build` on a new line and sends it; a line that runs out of memory is dropped.
template <class Build>
void Trace(const char* event, Build build) noexcept {
  // A failure while building, such as running out of memory, drops the line rather than leaving a
  // noexcept function.
  try {
    Line line(event);
    build(line);
    line.Send();
  } catch (...) {
  }
}

const char* AwarenessName(int awareness) {
  switch (awareness) {
    case 0: return "unaware";
    case 1: return "system aware";
    case 2: return "per-monitor aware";
    // Any other value lands here, including -1, which the header defines as none.
    default: return "none (no DPI awareness contexts)";
  }
}

}  // namespace

void CallStarted(int hostDpiAwareness) noexcept {
  Trace("call starts: version ", [&](Line& l) {
    // The pointer size in bits gives 32 or 64.
    l.Add(QZ_LOGIN_VERSION).Add(", ").Add(static_cast<long long>(sizeof(void*) * 8)).Add("-bit");
    l.Add(", host thread DPI awareness ").Add(AwarenessName(hostDpiAwareness));
  });
}

void DialogShown(int width, int height, int dpi) noexcept {
  Trace("dialog shown: ", [&](Line& l) {
    l.Add(static_cast<long long>(width)).Add(" x ").Add(static_cast<long long>(height));
    l.Add(" pixels at ").Add(static_cast<long long>(dpi)).Add(" dpi");
  });
}

void PostEnded(const net::PostOutcome& outcome) noexcept {
  Trace("post: ", [&](Line& l) {
    l.Add(outcome.error == net::NetError::None ? "ok" : net::NetErrorName(outcome.error));
    // A negative status means no HTTP status was received.
    if (outcome.status >= 0) {
      l.Add(", status ").Add(static_cast<long long>(outcome.status));
    } else {
      l.Add(", no status");
    }
    l.Add(", ").Add(static_cast<long long>(outcome.bytes)).Add(" bytes");
    l.Add(", ").Add(static_cast<long long>(outcome.elapsedMs)).Add(" ms");
    l.Add(", ").Add(static_cast<long long>(outcome.redirects)).Add(" redirects followed");
    if (outcome.error == net::NetError::ForeignRedirect) l.Add(", a redirect off the service refused");
  });
}

void CompanionLaunch(HMODULE module, const char* entry, bool entryFound) noexcept {
  Trace("companion: ", [&](Line& l) {
    if (!module) {
      l.Add("usermgr.dll missing, ").Add(entry).Add(" not run");
      return;
    }
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH * 2);
    // A result that fills the whole buffer may be truncated, so only a shorter one is shown as the
    // path.
    l.Add("found at ").Add(n > 0 && n < MAX_PATH * 2 ? path : L"(path unknown)");
    l.Add(entryFound ? ", running " : ", no entry ").Add(entry);
  });
}

void DialogEnded(const char* how) noexcept {
  Trace("dialog ended by ", [&](Line& l) { l.Add(how); });
}

void CallReturned(bool failed) noexcept {
  Trace("call returns", [&](Line& l) {
    // With no failure, the line ends at "call returns".
    if (failed) l.Add(" after a failure");
  });
}

}  // namespace fieldtrace
