// A small table of values by name: kept in the order of first insertion and searched in a
// line. The toolkit's few handlers, classes and window-class counts need no search tree, and
// each std::map instantiation would add its tree code to the library. Portable.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace base {

template <class T>
class NameTable {
 public:
  using Entry = std::pair<std::string, T>;

  // The value under `name`, added value-initialised when absent.
  T& operator[](const std::string& name) {
    if (T* found = Find(name)) return *found;
    entries_.emplace_back(name, T());
    return entries_.back().second;
  }
  T* Find(const std::string& name) {
    for (Entry& e : entries_)
      if (e.first == name) return &e.second;
    return nullptr;
  }
  const T* Find(const std::string& name) const { return const_cast<NameTable*>(this)->Find(name); }
  std::vector<Entry>& Entries() { return entries_; }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace base
