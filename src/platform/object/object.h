#pragma once
// Every scene object, component and transform is an Object with a generation-checked id.
// A Ref<T> remembers the id and reads empty once its target is destroyed: no dangling pointers.

// Ids come from the table of the object's own scene (see ObjectTable).

#include <cstdint>
#include <type_traits>

#include "platform/log/assert.h"
#include "platform/object/object_id.h"
#include "platform/object/object_table.h"

namespace kel {

class ObjectTable;
class SceneObject;

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The object's id in its scene; empty for a component not yet added to an object.
  ObjectId Id() const { return _id; }

  /// True while the object with this id has not been destroyed (false once its scene is gone).
  static bool Alive(ObjectId id) { return ObjectTable::AnyAlive(id); }

 protected:
  /// An object without an id yet (a component gets one when it joins an object).
  Object() = default;
  /// An object of the scene whose table is `table`.
  explicit Object(ObjectTable& table) { Join(table); }

 private:
  friend class SceneObject;
  void Join(ObjectTable& table);

  ObjectTable* _table = nullptr;
  ObjectId _id;
};

namespace detail {
/// The id of `target`: an object's own, or, for an interface a component implements, the id of
/// the component behind it (empty when nothing behind it is an object).
template <class T>
ObjectId IdOf(const T* target) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return target->Id();
  } else {
    const Object* object = dynamic_cast<const Object*>(target);
    return object ? object->Id() : ObjectId{};
  }
}
}  // namespace detail

/// A reference that outlives frames: returns null once the target is destroyed. T is an object
/// type or an interface that components implement (resolved through the component behind it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _ptr(target), _id(target ? detail::IdOf(target) : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  /// The target, or null when empty or destroyed.
  T* Get() const { return (_ptr && Object::Alive(_id)) ? _ptr : nullptr; }
  T* operator->() const {
    KEL_ASSERT(Get(), "-> on an empty or stale handle: check it (if (ref)) before use, its target may be destroyed");
    return Get();
  }
  T& operator*() const {
    KEL_ASSERT(Get(), "* on an empty or stale handle: check it (if (ref)) before use, its target may be destroyed");
    return *Get();
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

 private:
  T* _ptr = nullptr;
  ObjectId _id;
};

}  // namespace kel
