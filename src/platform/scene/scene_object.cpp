/*
 * Keeps one node's components and children, and passes changes of visibility to the scene, which
 * runs the handlers. The node owns both lists, while _shown is written by the scene's walks, so
 * SetActive changes only _active itself.
 */
#include "platform/scene/scene_object.h"

#include "platform/log/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

SceneObject::SceneObject(Scene& scene, std::string name)
    : Object(scene._objects), _scene(&scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
  // Children first, then components, so that nothing outlives what it hangs on.
  _children.clear();
  _components.clear();
}

void SceneObject::SetActive(bool active) {
  if (_active == active) return;
  _active = active;
  if (active) {
    _scene->ShowWalk(*this);
  } else if (_shown) {
    // Under a hidden parent the subtree is already disabled, so only the flag changes.
    _scene->HideWalk(*this);
  }
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const auto& c : _children) {
    if (c->_name == name) return c.get();
  }
  return nullptr;
}

bool SceneObject::Contains(const SceneObject& other) const {
  // Climbs from other towards the root, so the cost is its depth and not the size of this subtree.
  for (const SceneObject* o = &other; o; o = o->_parent) {
    if (o == this) return true;
  }
  return false;
}

Component* SceneObject::AddComponent(const ComponentType& type) {
  return Attach(type.create(), &type, type.hooks);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType* type, uint16_t hooks) {
  Component* c = component.get();
  c->Join(_scene->_objects);
  c->_owner = this;
  // AddComponent<T>() passes no type, so the registry is asked for the component's dynamic type.
  c->_type = type ? type : Registry::Instance().Find(std::type_index(typeid(*c)));
  c->_hooks = hooks;
  _components.push_back(std::move(component));
  // Last, because Wake() may run inside this call and needs the owner set and the component
  // already in the list.
  if (_shown) _scene->EnableComponent(*c);
  return c;
}

}  // namespace kel
