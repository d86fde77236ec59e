#pragma once
// Where a scene file set up what the loader built: JSON pointers (RFC 6901) into the loaded file
// itself, for tools that talk about a level in terms of its file (the level checker).

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kel {

class Component;
class SceneObject;

class SourceMap {
 public:
  /// The place of an object in the file: its own entry, or else (an object that a prefab or a
  /// model made) the entry of the nearest ancestor the file names, usually the prefab instance.
  /// Empty when no ancestor has one.
  std::string Of(const SceneObject& object) const;
  /// The place where the file sets up the component (its entry in a "components" list, or the
  /// override that sets it last); else the place of its object.
  std::string Of(const Component& component) const;
  /// The place of the value the file gives the component's setting `field` ("_MAX"); else the
  /// place of the component.
  std::string OfField(const Component& component, std::string_view field) const;

  // Filled by the loader.
  void SetObject(const SceneObject& object, const std::string& pointer) { _objects[&object] = pointer; }
  void SetComponent(const Component& component, const std::string& pointer) { _components[&component] = pointer; }
  void SetField(const Component& component, const std::string& field, const std::string& pointer) {
    _fields[{&component, field}] = pointer;
  }

 private:
  std::unordered_map<const SceneObject*, std::string> _objects;
  std::unordered_map<const Component*, std::string> _components;
  std::map<std::pair<const Component*, std::string>, std::string, std::less<>> _fields;
};

}  // namespace kel
