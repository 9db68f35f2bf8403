// The scope guard and the COM reference owner: each step or reference given back exactly
// once, on every way out of a scope.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "base/ComRef.h"
#include "base/ScopeExit.h"

namespace {

TEST(ScopeExit, RunsOnceOnEveryWayOutUnlessDismissed) {
  int runs = 0;
  { auto guard = base::ScopeExit([&] { ++runs; }); }
  EXPECT_EQ(runs, 1) << "normal end of scope";
  try {
    auto guard = base::ScopeExit([&] { ++runs; });
    throw std::runtime_error("leaving early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runs, 2) << "a throw out of the scope";
  {
    auto guard = base::ScopeExit([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 2) << "dismissed";
}

// A COM object as far as the owner can tell: a reference count.
struct Counted {
  int references = 1;  // as handed out by a COM call
  unsigned long AddRef() { return ++references; }
  unsigned long Release() { return --references; }
};

TEST(ComRef, AdoptingTakesOverTheHeldReferenceAndSharingTakesItsOwn) {
  Counted object;
  { base::ComRef<Counted> adopted(&object); EXPECT_EQ(object.references, 1); }
  EXPECT_EQ(object.references, 0) << "the adopted reference went with its owner";
  object.references = 1;
  {
    auto shared = base::ComRef<Counted>::Share(&object);
    EXPECT_EQ(object.references, 2);
  }
  EXPECT_EQ(object.references, 1) << "the caller's own reference stays";
  EXPECT_FALSE(base::ComRef<Counted>::Share(nullptr));
}

TEST(ComRef, CopiesMovesResetsAndHandOversBalanceTheCount) {
  Counted first, second;
  {
    base::ComRef<Counted> a(&first);
    base::ComRef<Counted> b = a;
    EXPECT_EQ(first.references, 2) << "a copy holds a reference of its own";
    base::ComRef<Counted> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(first.references, 2) << "a move takes no new one";
    c = base::ComRef<Counted>(&second);
    EXPECT_EQ(first.references, 1) << "the assigned-over reference is given back";
    c = c;  // self-assignment keeps what it holds
    EXPECT_EQ(second.references, 1);
    Counted* handed = a.release();
    EXPECT_EQ(handed, &first);
    EXPECT_EQ(first.references, 1) << "released to the caller, not given back";
    a.reset(handed);
    *a.put() = nullptr;
    EXPECT_EQ(first.references, 0) << "put gives back what was held before the call fills it";
  }
  EXPECT_EQ(second.references, 0);
}

}  // namespace
