// The guard for a one-off step: runs it when the scope ends, on every way out, unless
// dismissed. The step must not throw (it runs from a destructor). An acquire paired with its
// release is a type of its own instead (SelectScope, WindowLoan, ScopedWipe, ...).
//   auto restore = base::ScopeExit([&] { EnableWindow(owner, TRUE); });
#pragma once

#include <utility>

namespace base {

template <class Step>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Step step) : step_(std::move(step)) {}
  ~ScopeExit() {
    if (armed_) step_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The scope went as planned: the step is not needed.
  void Dismiss() { armed_ = false; }

 private:
  Step step_;
  bool armed_ = true;
};

}  // namespace base
