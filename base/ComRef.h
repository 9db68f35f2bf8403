// The owner of one COM reference: releases it when it goes or is reset; copies take a
// reference of their own. Any type with AddRef and Release will do, so the owner itself
// needs no Windows header.
//   base::ComRef<IAccessible> object(raw);            // takes over a reference already held
//   auto other = base::ComRef<IAccessible>::Share(p);  // takes a new one
#pragma once

#include <utility>

namespace base {

template <class T>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller holds (as a COM call hands one out).
  explicit ComRef(T* adopted) : p_(adopted) {}
  // Takes a reference of its own; the caller's stays the caller's.
  static ComRef Share(T* p) {
    if (p != nullptr) p->AddRef();
    return ComRef(p);
  }
  ~ComRef() { reset(); }
  ComRef(const ComRef& other) : p_(other.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : p_(other.release()) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Hands the reference to the caller (as a COM call's out parameter takes it).
  T* release() { return std::exchange(p_, nullptr); }
  void reset(T* adopted = nullptr) {
    T* old = std::exchange(p_, adopted);
    if (old != nullptr) old->Release();
  }
  // For a call that hands out a reference through a T**: releases what was held first.
  T** put() {
    reset();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace base
