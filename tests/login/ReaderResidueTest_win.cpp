// Nothing of the library's own is left behind by a screen reader: with the library's
// counted build (its operator new and delete counted), what its code holds is the same
// after every call however a reader read the dialog, and it is back to that figure as soon
// as the call has returned, even while the reader still holds every object it was given.
// (The system's own memory is not judged here: bench/login/ReaderResidueBench_win.cpp
// prints it beside controls.)
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "UiTestHost.h"

namespace wf {
namespace {

using namespace qztest;

constexpr LONG kChildren = 10;
// Any byte kept per call shows at the second call already; a few more calls show a figure
// that only creeps now and then.
constexpr int kCalls = 8;
// Objects are let go on COM's threads: the figure may settle a moment after the call.
constexpr DWORD kSettleMs = 5000;

const LoginLibrary& Counted() {
  static LoginLibrary library(CountedLoginDllPath());
  return library;
}

// How a reader asks.
enum class Asking {
  kNamesById,     // the dialog's object, its children's count and each child's name by id
  kChildObjects,  // AccessibleChildren: the boxes come as objects of their own
  kBoxWindows,    // each box's own window asked for its object, as a focus event leads to
};

struct AskingRow {
  Asking asking;
  const char* name;
};
std::ostream& operator<<(std::ostream& os, const AskingRow& row) { return os << row.name; }

// The objects one reading was given, kept until the reader lets them go.
struct Reading {
  ComRef<IAccessible> dialog;
  std::vector<ComRef<IAccessible>> boxes;
  LONG named = 0;  // children whose names came
};

Reading Read(HWND window, Asking asking) {
  Reading r;
  r.dialog = FromWindow(window, OBJID_CLIENT);
  if (!r.dialog) return r;
  LONG count = 0;
  if (FAILED(r.dialog->get_accChildCount(&count)) || count != kChildren) return r;
  switch (asking) {
    case Asking::kNamesById:
      for (LONG id = 1; id <= count; ++id)
        if (Name(r.dialog.get(), id) != L"<failed>") ++r.named;
      break;
    case Asking::kChildObjects: {
      VarArray children(static_cast<size_t>(count));
      LONG got = 0;
      if (FAILED(AccessibleChildren(r.dialog.get(), 0, count, children.data(), &got))) return r;
      for (LONG i = 0; i < got; ++i) {
        VARIANT& v = children[static_cast<size_t>(i)];
        if (v.vt == VT_I4) {
          if (Name(r.dialog.get(), v.lVal) != L"<failed>") ++r.named;
        } else if (v.vt == VT_DISPATCH && v.pdispVal) {
          ComRef<IAccessible> box;
          if (SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(box.put()))) &&
              Name(box.get()) != L"<failed>") {
            ++r.named;
            r.boxes.push_back(std::move(box));
          }
        }
      }
      break;
    }
    case Asking::kBoxWindows:
      for (int i = 0; i < 2; ++i) {
        ComRef<IAccessible> box = FromWindow(EditBox(window, i), OBJID_CLIENT);
        if (box && Name(box.get()) != L"<failed>") {
          ++r.named;
          r.boxes.push_back(std::move(box));
        }
      }
      break;
  }
  return r;
}

LONG Expected(Asking asking) { return asking == Asking::kBoxWindows ? 2 : kChildren; }

// What the library holds once it holds still: a reader's references are let go on the threads
// of COM, which may still be at it when a call returns (on a busy machine, noticeably so), so
// a count taken at once can include bytes about to go. Held still: unchanged for 300 ms.
long long SteadyLive() {
  long long last = Counted().HeapLive();
  double since = NowMs();
  WaitUntil([&] {
    const long long now = Counted().HeapLive();
    if (now != last) {
      last = now;
      since = NowMs();
    }
    return NowMs() - since >= 300;
  }, kSettleMs);
  return last;
}

// Waits until the library holds `bytes`; the difference when it does not.
long long SettlesAt(long long bytes) {
  WaitUntil([&] { return Counted().HeapLive() == bytes; }, kSettleMs);
  return Counted().HeapLive() - bytes;
}

class ReaderResidueTest : public ::testing::TestWithParam<AskingRow> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Counted().ActiveLogin()) << Counted().Error();
    ASSERT_GE(Counted().HeapLive(), 0) << "the library's counted build has no count";
    ASSERT_TRUE(com_.Ok());
  }

  // One call with the dialog read and closed. The reading is let go before the dialog is
  // closed, or kept past the call when `kept` is given; `ended` runs once the call has
  // returned, while the host's thread is still there.
  void Call(SessionOptions options, Asking asking, Reading* kept = nullptr, const std::function<void()>& ended = {}) {
    DialogSession session(Counted(), std::move(options));
    HWND dialog = session.WaitForDialog();
    ASSERT_NE(nullptr, dialog) << "no login window appeared";
    {
      Reading reading = Read(dialog, asking);
      ASSERT_TRUE(reading.dialog) << "the dialog gave the reader no object";
      EXPECT_EQ(Expected(asking), reading.named) << "names the reader got";
      if (kept) *kept = std::move(reading);
    }
    ASSERT_TRUE(CloseDialogUntil(session.ThreadId(), [&] { return session.Ended(); }));
    if (ended) ended();
  }

  Watchdog dog_{120000, "reader residue"};
  ComApartment com_;
};

const AskingRow kAskings[] = {
    {Asking::kNamesById, "NamesById"},
    {Asking::kChildObjects, "ChildObjects"},
    {Asking::kBoxWindows, "BoxWindows"},
};

TEST_P(ReaderResidueTest, EveryCallEndsWithWhatTheFirstLeft) {
  const Asking asking = GetParam().asking;
  ASSERT_NO_FATAL_FAILURE(Call({}, asking));
  const long long first = SteadyLive();
  for (int call = 2; call <= kCalls; ++call) {
    ASSERT_NO_FATAL_FAILURE(Call({}, asking));
    ASSERT_EQ(0, SettlesAt(first)) << "bytes the library kept more than after the first call, after call " << call;
  }
}

// The reader still holds the dialog's object and the boxes' when the call returns: they are
// cut off, and nothing of the library stays alive behind them, whether the library made the
// host thread's apartment or the host was in one already and stays in it (then nobody
// tears the apartments down: the single-threaded one, nor the multithreaded one, which lives
// on for the host's thread).
TEST_P(ReaderResidueTest, ObjectsAReaderKeepsHoldNothingOfTheLibraryOnceTheCallReturned) {
  const Asking asking = GetParam().asking;
  const struct {
    HostApartment apartment;
    const char* name;
  } hosts[] = {{HostApartment::kNone, "host thread without COM"},
               {HostApartment::kSingleThreaded, "host thread in a single-threaded apartment"},
               {HostApartment::kMultithreaded, "host thread in the multithreaded apartment"}};
  for (const auto& host : hosts) {
    SCOPED_TRACE(host.name);
    SessionOptions options;
    options.apartment = host.apartment;
    ASSERT_NO_FATAL_FAILURE(Call(options, asking));
    const long long settled = SteadyLive();
    Reading kept;
    ASSERT_NO_FATAL_FAILURE(Call(options, asking, &kept, [&] {
      EXPECT_EQ(0, SettlesAt(settled)) << "bytes of the library still held behind the reader's objects";
    }));
    LONG count = -1;
    EXPECT_TRUE(FAILED(kept.dialog->get_accChildCount(&count)));
    for (const ComRef<IAccessible>& box : kept.boxes) EXPECT_EQ(L"<failed>", Name(box.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReaderResidueTest, ::testing::ValuesIn(kAskings),
                         [](const ::testing::TestParamInfo<AskingRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wf
