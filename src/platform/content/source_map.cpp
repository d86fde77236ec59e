/*
 * Looks up where the file set something up, falling back from the exact place to a wider one: from
 * setting to component, then to its object, then up through the parents.
 */
#include "platform/content/source_map.h"

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace kel {

std::string SourceMap::Of(const SceneObject& object) const {
  // Starts with the object itself, so its own entry beats an ancestor's.
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
    if (auto it = _objects.find(o); it != _objects.end()) return it->second;
  }
  return {};
}

std::string SourceMap::Of(const Component& component) const {
  if (auto it = _components.find(&component); it != _components.end()) return it->second;
  return Of(component.Owner());
}

std::string SourceMap::OfField(const Component& component, std::string_view field) const {
  if (auto it = _fields.find(std::make_pair(&component, std::string(field))); it != _fields.end()) return it->second;
  return Of(component);
}

}  // namespace kel
