// Overwrites buffers that held a password before their memory goes back to the heap.
// The writes go through a volatile pointer followed by a compiler barrier, so an optimiser
// cannot drop them as dead stores. The whole capacity is wiped, not only the current size,
// because a string that shrank still keeps the old bytes past its end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace base {

void SecureWipeBytes(void* data, std::size_t size);
void SecureWipe(std::string& text);
void SecureWipe(std::vector<char>& bytes);
void SecureWipe(std::vector<wchar_t>& text);
void SecureWipe(std::vector<std::string>& lines);

// Wipes a string that held the password when the scope ends, on every way out.
class ScopedWipe {
 public:
  explicit ScopedWipe(std::string& text) : text_(text) {}
  ~ScopedWipe() { SecureWipe(text_); }
  ScopedWipe(const ScopedWipe&) = delete;
  ScopedWipe& operator=(const ScopedWipe&) = delete;

 private:
  std::string& text_;
};

}  // namespace base
