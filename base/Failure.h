// The one exception type of the library: a message copied into the object itself.
// Copying it cannot fail (as an exception object's copy must not), and it needs nothing of
// the standard library's own error classes, which would bring their whole string code
// into the DLL.
#pragma once

#include <cstring>
#include <exception>
#include <string>

namespace base {

class Failure : public std::exception {
 public:
  explicit Failure(const char* message) noexcept { Assign(message, message ? std::strlen(message) : 0); }
  explicit Failure(const std::string& message) noexcept { Assign(message.data(), message.size()); }
  const char* what() const noexcept override { return message_; }

  // Longer messages are cut here; every message of the library fits.
  static constexpr size_t kMaxMessage = 255;

 private:
  void Assign(const char* text, size_t size) noexcept {
    if (size > kMaxMessage) size = kMaxMessage;
    if (size) std::memcpy(message_, text, size);
    message_[size] = '\0';
  }
  char message_[kMaxMessage + 1];
};

}  // namespace base
