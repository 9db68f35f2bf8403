// While a FailingAllocations lives, every operator new of the program fails (throws
// std::bad_alloc, or returns null for the nothrow forms): the way to see what the toolkit
// does when memory runs out at the worst moment. Linking FailingAllocations.cpp replaces
// the program's operator new and delete.
#pragma once

namespace formstest {

class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  // How many allocations failed while it lived (so far).
  static int Failed();
};

}  // namespace formstest
