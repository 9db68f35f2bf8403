#include "base/SecureWipe.h"

namespace base {

void SecureWipeBytes(void* data, std::size_t size) {
  if (data == nullptr) return;
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
#if defined(__GNUC__) || defined(__clang__)
  // Tells the compiler the zeroed memory may be read, so the stores above must stay.
  __asm__ __volatile__("" : : "r"(data) : "memory");
#endif
}

namespace {
// Growing to the capacity never reallocates, and exposes the bytes a shorter value left behind.
template <class Buffer>
void WipeCapacity(Buffer& buffer) {
  buffer.resize(buffer.capacity());
  SecureWipeBytes(buffer.data(), buffer.size() * sizeof(buffer[0]));
  buffer.clear();
}
}  // namespace

void SecureWipe(std::string& text) { WipeCapacity(text); }
void SecureWipe(std::vector<char>& bytes) { WipeCapacity(bytes); }
void SecureWipe(std::vector<wchar_t>& text) { WipeCapacity(text); }

void SecureWipe(std::vector<std::string>& lines) {
  for (std::string& line : lines) SecureWipe(line);
  lines.clear();
}

}  // namespace base
