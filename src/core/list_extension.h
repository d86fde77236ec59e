#pragma once
// List helpers that answer nothing (an empty value) instead of failing on an empty list, and
// the transform and component-lookup helpers that many components share.

#include <functional>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

struct ListExtension {
  /// Removes and returns the last element; nothing on an empty list.
  template <class T>
  static T Pop(std::vector<T>& list) {
    if (list.empty()) return T{};
    T last = std::move(list.back());
    list.pop_back();
    return last;
  }
  /// Removes and returns the first element; nothing on an empty list.
  template <class T>
  static T Shift(std::vector<T>& list) {
    if (list.empty()) return T{};
    T first = std::move(list.front());
    list.erase(list.begin());
    return first;
  }
  /// Element `id`, or the last one when `id` is past the end; nothing on an empty list.
  template <class T>
  static T Get(const std::vector<T>& list, int id) {
    if (list.empty()) return T{};
    const size_t i = static_cast<size_t>(id);
    return i < list.size() ? list[i] : list.back();
  }
};

struct TransformExtension {
  /// World position, then world rotation, of `src`.
  static void Copy(kel::Transform& trans, const kel::Transform& src);
  /// Local position zero and local rotation identity.
  static void Clear(kel::Transform& trans);
  static void Clear(kel::Transform& trans, const kel::Vec3& pos);
  static void Clear(kel::Transform& trans, const kel::Quat& rot);
};

/// Finds a T on `obj`, else on its active descendants depth first, and hands it to `callback`.
template <class T>
void DoComponentAction(kel::SceneObject& obj, const std::function<void(T*)>& callback) {
  T* found = obj.GetComponent<T>();
  if (!found) found = obj.GetComponentInChildren<T>();
  if (found && callback) callback(found);
}
