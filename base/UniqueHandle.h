// The one owner of an operating-system handle: move-only, releases what it holds when it
// goes or is reset. `Traits` names the handle type, its invalid value (null for most
// Windows kinds, INVALID_SOCKET for a socket) and its release call:
//   struct Traits { using Handle = ...; static constexpr Handle Invalid(); static void Release(Handle); };
// The kinds the library holds are in WinHandles_win.h and SocketHandle_win.h.
#pragma once

#include <utility>

namespace base {

template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;
  constexpr UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Invalid(); }
  Handle release() { return std::exchange(h_, Traits::Invalid()); }
  void reset(Handle h = Traits::Invalid()) {
    const Handle old = std::exchange(h_, h);
    if (old != Traits::Invalid()) Traits::Release(old);
  }

 private:
  Handle h_ = Traits::Invalid();
};

}  // namespace base
