// Cloning a template: a deep copy of objects and registered components with their settings.

#include <unordered_map>

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {
namespace {

// Leads from originals to their copies. The build pass fills it, and the field copies afterwards
// read it through CloneContext.
class CloneMap : public CloneContext {
 public:
  // An object outside the cloned subtree is not in the map and comes back unchanged, so the copy
  // refers to the same outside object as the original; null stays null the same way.
  Object* Map(Object* original) const override {
    auto it = _map.find(original);
    return it == _map.end() ? original : it->second;
  }
  void Add(const Object* original, Object* copy) { _map[original] = copy; }

 private:
  std::unordered_map<const Object*, Object*> _map;
};

struct ComponentPair {
  const Component* original;
  Component* copy;
};

/// Why the subtree cannot be copied (a component without a registered type); empty when it can.
std::string Unclonable(const SceneObject& object) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    const Component* c = object.ComponentAt(i);
    if (!c->Type()) {
      return "cannot clone \"" + object.Name() + "\": its component " + detail::TypeNameOf(typeid(*c)) +
             " has no registered type (add it to its folder's Register...Types)";
    }
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    std::string why = Unclonable(*object.Child(i));
    if (!why.empty()) return why;
  }
  return "";
}

}  // namespace

// Checks the whole subtree before making anything, so a refusal returns null with no partial copy.
// Then it builds the objects, copies the settings and attaches the result.
SceneObject* Scene::Clone(const SceneObject& original, SceneObject* parent) {
  if (const std::string why = Unclonable(original); !why.empty()) {
    Fail(why);
    return nullptr;
  }
  CloneMap map;
  std::vector<ComponentPair> pairs;

  // Build the copy detached, so that no lifecycle call sees half-copied settings.
  auto copy_tree = [&](auto&& self, const SceneObject& src) -> std::unique_ptr<SceneObject> {
    auto dst = std::make_unique<SceneObject>(*this, src.Name());
    dst->_tag = src._tag;
    dst->_layer = src._layer;
    dst->_active = src._active;
    dst->_transform.SetLocalPosition(src._transform.LocalPosition());
    dst->_transform.SetLocalRotation(src._transform.LocalRotation());
    dst->_transform.SetLocalScale(src._transform.LocalScale());
    map.Add(&src, dst.get());
    map.Add(&src._transform, &dst->_transform);
    for (const auto& c : src._components) {
      const ComponentType* type = c->Type();
      Component* made = dst->AddComponent(*type);
      // Written directly because SetEnabled may run lifecycle calls, and the settings are not
      // copied yet.
      made->_enabled = c->_enabled;
      map.Add(c.get(), made);
      pairs.push_back({c.get(), made});
    }
    for (const auto& child : src._children) {
      std::unique_ptr<SceneObject> cc = self(self, *child);
      cc->_parent = dst.get();
      // Siblings get rising stamps, which ComponentList's sort relies on. With the count at 10 and
      // children A (with one child of its own) and B, the grandchild gets 11, A 12 and B 13.
      cc->_attach_stamp = ++_attach_count;
      dst->_children.push_back(std::move(cc));
    }
    return dst;
  };
  std::unique_ptr<SceneObject> root = copy_tree(copy_tree, original);

  // A pass of its own, since a setting may refer to an object built later in the tree; by now the
  // map holds every copy.
  for (const ComponentPair& p : pairs) {
    const ComponentType* type = p.original->Type();
    const void* src = type->owner_of(const_cast<Component*>(p.original));
    void* dst = type->owner_of(p.copy);
    for (const FieldInfo& f : type->fields) f.copy(src, dst, map);
  }

  SceneObject* raw = root.get();
  // Without a parent, local values are world values: a template at x 2 under a plain parent at x
  // 10 gives a copy at x 12. With a parent, the local values stay as copied.
  if (!parent) {
    raw->_transform.SetLocalPosition(original.transform().Position());
    raw->_transform.SetLocalRotation(original.transform().Rotation());
    raw->_transform.SetLocalScale(original.transform().LossyScale());
  }
  AttachTo(std::move(root), parent);
  ShowWalk(*raw);
  return raw;
}

}  // namespace kel
