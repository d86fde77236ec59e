#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/assert.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/scene/transform.h"

namespace kel {

class Scene;

/// A named node of the scene with a transform, components and ordered children. It is shown when
/// it and all its parents are active.
class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  Scene& GetScene() const { return *_scene; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  bool ActiveSelf() const { return _active; }
  /// Shown: this object and all its parents are active.
  bool IsShown() const { return _shown; }
  /// Shows or hides the object; wake, enable and disable of the affected subtree run inside the call.
  void SetActive(bool active);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  SceneObject* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  /// Grows with every attachment in the scene and is set when this object is attached to its
  /// parent (or the top level): siblings stand in the order of their stamps, and an object that
  /// moved, even back to the same parent, has a new one.
  uint64_t AttachStamp() const { return _attach_stamp; }
  /// Child `index`, below ChildCount().
  SceneObject* Child(size_t index) const {
    KEL_ASSERT(index < _children.size(), "Child(i) with i past the last child: compare with ChildCount() first");
    return _children[index].get();
  }
  /// The first direct child with this name, or null.
  SceneObject* FindChild(std::string_view name) const;
  /// True when `other` is this object or one of its descendants.
  bool Contains(const SceneObject& other) const;

  /// Adds a component; on a shown object its wake and enable run at once. It is not injected.
  template <class T>
  T* AddComponent();
  /// Adds a component made by the registry (loading, cloning).
  Component* AddComponent(const ComponentType& type);

  size_t ComponentCount() const { return _components.size(); }
  /// Component `index`, below ComponentCount().
  Component* ComponentAt(size_t index) const {
    KEL_ASSERT(index < _components.size(), "ComponentAt(i) with i past the last component: compare with ComponentCount() first");
    return _components[index].get();
  }

  /// First component of type T on this object, or null.
  template <class T>
  T* GetComponent() const;
  /// First T on this object, then on its active descendants depth first.
  template <class T>
  T* GetComponentInChildren() const;
  /// Every T on this object and its active descendants, depth first, appended to `out`.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_hidden = false) const;
  /// First T on this object or one of its parents.
  template <class T>
  T* GetComponentInParent() const;

 private:
  friend class Scene;
  friend class Transform;

  Component* Attach(std::unique_ptr<Component> component, const ComponentType* type, uint16_t hooks);
  template <class T, class Fn>
  bool VisitDown(Fn&& fn, bool include_hidden) const;

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _active = true;
  bool _shown = false;
  bool _destroy_queued = false;
  Transform _transform;
  SceneObject* _parent = nullptr;
  uint64_t _attach_stamp = 0;  // the scene's count of attachments when this one was attached
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  return static_cast<T*>(Attach(std::make_unique<T>(), nullptr, HooksOf<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : _components) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T, class Fn>
bool SceneObject::VisitDown(Fn&& fn, bool include_hidden) const {
  for (const auto& c : _components) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      if (fn(t)) return true;
    }
  }
  for (size_t i = 0; i < _children.size(); ++i) {
    const SceneObject* child = _children[i].get();
    if (!include_hidden && !child->_active) continue;
    if (child->template VisitDown<T>(fn, include_hidden)) return true;
  }
  return false;
}

template <class T>
T* SceneObject::GetComponentInChildren() const {
  T* found = nullptr;
  VisitDown<T>([&](T* t) { found = t; return true; }, false);
  return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool include_hidden) const {
  VisitDown<T>([&](T* t) { out.push_back(t); return false; }, include_hidden);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->_parent) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace kel
