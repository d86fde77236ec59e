#pragma once
// Every scene object, component and transform is an Object with a generation-checked id.
// A Ref<T> remembers the id and reads empty once its target is destroyed: no dangling pointers.

#include <cstdint>
#include <type_traits>

namespace kel {

struct ObjectId {
  uint32_t slot = 0;  // 0 is never used: an empty id
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return _id; }

  /// True while the object with this id has not been destroyed.
  static bool Alive(ObjectId id);
  /// Number of live objects (for tests and leak checks).
  static uint32_t LiveCount();

 private:
  ObjectId _id;
};

/// A reference that outlives frames: returns null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _ptr(target), _id(target ? target->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  /// The target, or null when empty or destroyed.
  T* Get() const { return (_ptr && Object::Alive(_id)) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

 private:
  T* _ptr = nullptr;
  ObjectId _id;
};

}  // namespace kel
