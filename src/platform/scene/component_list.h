#pragma once
// Per-type lists of a scene's live components. A component of a listed type joins its list when
// it is enabled and leaves it when it is disabled (its OnEnable and OnDisable call Join and
// Leave), so a pass that runs every frame visits exactly the live components of one type: no walk
// over the scene, no cast. The painting kit's PaintWorld does the same for paintable surfaces.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/log/assert.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

/// The live components of type T, a scene system (`scene.System<ComponentList<T>>()`). Joining
/// and leaving cost O(1) and allocate nothing once the list has grown to its size.
template <class T>
class ComponentList : public SceneSystem {
 public:
  explicit ComponentList(Scene& scene) : _scene(scene) {}

  /// Adds a component that became live; each joins once (call it from OnEnable).
  void Join(T& component) {
    Component& c = component;
    KEL_ASSERT(c._type_list_index < 0, "a component joined its type's list twice: Join in OnEnable, Leave in OnDisable");
    c._type_list_index = static_cast<int32_t>(_members.size());
    _members.push_back(&component);
    if (_tracks_order) _ordered.push_back(&component);
    Changed();
  }

  /// Removes a component that stops being live (call it from OnDisable); one that is not a member
  /// is left alone.
  void Leave(T& component) {
    Component& c = component;
    const int32_t index = c._type_list_index;
    if (index < 0) return;
    KEL_ASSERT(static_cast<size_t>(index) < _members.size() && _members[index] == &component,
               "a component left a list it is not in: was it moved to another scene's list?");
    T* last = _members.back();
    _members[index] = last;
    static_cast<Component&>(*last)._type_list_index = index;
    _members.pop_back();
    c._type_list_index = -1;
    if (_tracks_order) {
      for (size_t i = 0; i < _ordered.size(); ++i) {
        if (_ordered[i] == &component) {
          _ordered.erase(_ordered.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
    Changed();
  }

  /// Grows with every join and leave.
  uint64_t Changes() const { return _changes; }

  /// The live members, in no set order.
  const std::vector<T*>& Members() const { return _members; }
  size_t Size() const { return _members.size(); }

  /// The live members in the scene's hierarchy order: depth first, parent before children, an
  /// object's components in their order (the order Scene::FindAll gives). Sorted again only after
  /// a member joined or left, or an object on a member's way to the top level moved.
  const std::vector<T*>& InHierarchyOrder() {
    if (!_tracks_order) {
      _tracks_order = true;
      _ordered = _members;
    }
    if (_order_valid && _seen_hierarchy != _scene.HierarchyVersion()) {
      _seen_hierarchy = _scene.HierarchyVersion();
      for (size_t i = 0; i < _ordered.size() && _order_valid; ++i) _order_valid = PlaceHash(*_ordered[i]) == _hashes[i];
    }
    if (!_order_valid) Sort();
    return _ordered;
  }

  /// Grows with every change of the members or of their hierarchy order, so a user that keeps
  /// something per member can tell when to make it again.
  uint64_t Generation() {
    InHierarchyOrder();
    return _generation;
  }

 private:
  void Changed() {
    _order_valid = false;
    ++_changes;
    ++_generation;
  }

  // A hash of where the component stands: its object's attach stamps up to the top level.
  static uint64_t PlaceHash(const T& component) {
    uint64_t h = 1469598103934665603ull;
    for (const SceneObject* o = &component.Owner(); o; o = o->Parent()) h = (h ^ o->AttachStamp()) * 1099511628211ull;
    return h;
  }

  static void Chain(const SceneObject* o, std::vector<const SceneObject*>& out) {
    out.clear();
    for (; o; o = o->Parent()) out.push_back(o);  // from the object up; read from the back
  }

  static size_t IndexOnObject(const SceneObject& o, const Component* c) {
    for (size_t i = 0; i < o.ComponentCount(); ++i)
      if (o.ComponentAt(i) == c) return i;
    return o.ComponentCount();
  }

  bool Before(const T* a, const T* b) {
    const SceneObject& oa = a->Owner();
    const SceneObject& ob = b->Owner();
    if (&oa == &ob) return IndexOnObject(oa, a) < IndexOnObject(ob, b);
    Chain(&oa, _chain_a);
    Chain(&ob, _chain_b);
    size_t ia = _chain_a.size(), ib = _chain_b.size();
    while (ia > 0 && ib > 0 && _chain_a[ia - 1] == _chain_b[ib - 1]) --ia, --ib;
    if (ia == 0) return true;   // a's object is an ancestor of b's: parents come first
    if (ib == 0) return false;
    return _chain_a[ia - 1]->AttachStamp() < _chain_b[ib - 1]->AttachStamp();  // siblings
  }

  // The list keeps its last order and puts newcomers at its end, so it is nearly sorted: an
  // insertion sort moves only what changed.
  void Sort() {
    for (size_t i = 1; i < _ordered.size(); ++i) {
      T* item = _ordered[i];
      size_t j = i;
      for (; j > 0 && Before(item, _ordered[j - 1]); --j) _ordered[j] = _ordered[j - 1];
      _ordered[j] = item;
    }
    _hashes.resize(_ordered.size());
    for (size_t i = 0; i < _ordered.size(); ++i) _hashes[i] = PlaceHash(*_ordered[i]);
    _seen_hierarchy = _scene.HierarchyVersion();
    _order_valid = true;
    ++_generation;
  }

  Scene& _scene;
  std::vector<T*> _members;
  std::vector<T*> _ordered;
  std::vector<uint64_t> _hashes;
  std::vector<const SceneObject*> _chain_a, _chain_b;
  uint64_t _seen_hierarchy = 0;
  uint64_t _generation = 0;
  uint64_t _changes = 0;
  bool _order_valid = false;
  bool _tracks_order = false;  // set once hierarchy order was asked for: _ordered then follows the members
};

}  // namespace kel
