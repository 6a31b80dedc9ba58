#pragma once
// Handles to scene objects and components that know when their target is gone.
//
// A target owns one Anchor for as long as anyone points at it. Destroying the target
// clears the anchor, so every handle sees "gone" at once. Dereferencing a gone handle
// throws GoneReference, which the runtime catches at the edge of each event handler and
// each step of a timed sequence: that handler or sequence ends, the game goes on.
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace nh {

class Object;

// Thrown by any step on a gone reference. Nothing else may throw it.
class GoneReference final : public std::exception {
 public:
  const char* what() const noexcept override { return "step on a gone reference"; }
};

struct Anchor {
  Object* target = nullptr;
  std::uint32_t holders = 0;  // handles plus the target itself while alive
};

// Base of everything a handle can point at: scene objects and components.
class Object {
 public:
  Object() = default;
  Object(const Object&) {}  // a copy is a new object with no handles yet
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  Anchor* anchor();

 protected:
  // Called by the owner when the object stops existing for the game (end of frame).
  void detachHandles();

 private:
  Anchor* anchor_ = nullptr;
};

// Untyped part of a handle; Ref<T> adds the type.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* target) { reset(target); }
  RefBase(const RefBase& o) : anchor_(o.anchor_) { if (anchor_) ++anchor_->holders; }
  RefBase(RefBase&& o) noexcept : anchor_(std::exchange(o.anchor_, nullptr)) {}
  RefBase& operator=(const RefBase& o) {
    if (this != &o) { RefBase copy(o); std::swap(anchor_, copy.anchor_); }
    return *this;
  }
  RefBase& operator=(RefBase&& o) noexcept {
    if (this != &o) { release(); anchor_ = std::exchange(o.anchor_, nullptr); }
    return *this;
  }
  ~RefBase() { release(); }

  Object* raw() const { return anchor_ ? anchor_->target : nullptr; }
  void reset(Object* target = nullptr);
  bool gone() const { return raw() == nullptr; }

 private:
  void release();
  Anchor* anchor_ = nullptr;
};

// A reference to a scene object or component of type T.
// `if (ref)` and `ref == nullptr` test for gone; `->` on a gone ref throws GoneReference.
template <class T>
class Ref : public RefBase {
 public:
  using Target = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(upcast(target)) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : RefBase(o) {}

  T* get() const { return static_cast<T*>(raw()); }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (!p) throw GoneReference();
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  static Object* upcast(T* p) { return p; }
};

// Dereference a plain pointer the way a handle would: null means gone.
template <class T>
T& deref(T* p) {
  if (!p) throw GoneReference();
  return *p;
}

}  // namespace nh
