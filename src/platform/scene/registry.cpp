/*
 * Stores the component types and scene-file sections registered at start-up and looks them up by
 * name or C++ type. Each registration records its source place through Where, so a duplicate can
 * be reported with both places. Types are owned by one list, and two maps point into it.
 */
#include "platform/scene/registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/log/log.h"

namespace kel {

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

std::string Where(const ::kel::SourcePlace& where) {
  std::string file = where.file_name();
  for (const char* top : {"/src/", "/tests/", "/bench/"}) {
    const size_t at = file.rfind(top);
    if (at != std::string::npos) {
      // Keeps the path from the folder name on: "/home/me/src/core/a.cpp" becomes
      // "src/core/a.cpp". A path holding none of the three folders stays whole.
      file = file.substr(at + 1);
      break;
    }
  }
  return file + ":" + std::to_string(where.line());
}

void Registry::Add(ComponentType type) {
  const auto twice = [](const std::string& what, const std::string& first, const std::string& second) {
    return RegistrationError(what + " is registered twice: at " + first + " and at " + second);
  };
  // All checks come before the first change, so a throw leaves the registry as it was.
  if (const ComponentType* old = Find(type.name)) throw twice("component type \"" + type.name + "\"", old->where, type.where);
  if (const ComponentType* old = Find(type.type)) {
    throw twice("the C++ type of \"" + type.name + "\" (already as \"" + old->name + "\")", old->where, type.where);
  }
  for (size_t i = 0; i < type.fields.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (type.fields[j].name == type.fields[i].name) {
        throw twice("setting \"" + type.fields[i].name + "\" of \"" + type.name + "\"", type.fields[j].where,
                    type.fields[i].where);
      }
    }
  }
  // Each type has its own allocation, so the pointers in both maps stay valid when _types grows.
  _types.push_back(std::make_unique<ComponentType>(std::move(type)));
  const ComponentType* added = _types.back().get();
  _by_name.emplace(added->name, added);
  _by_type.emplace(added->type, added);
}

void Registry::AddSceneSection(std::string name, SceneSectionHandler handler, ::kel::SourcePlace where) {
  // A linear search in order of registration; names are unique because a duplicate throws before
  // anything is stored.
  for (const Section& s : _sections) {
    if (s.name == name) {
      throw RegistrationError("scene-file section \"" + name + "\" is registered twice: at " + s.where + " and at " +
                              Where(where));
    }
  }
  _sections.push_back({std::move(name), std::move(handler), Where(where)});
}

const SceneSectionHandler* Registry::FindSceneSection(std::string_view name) const {
  for (const Section& s : _sections) {
    if (s.name == name) return &s.handler;
  }
  return nullptr;
}

const ComponentType* Registry::Find(std::string_view name) const {
  const auto it = _by_name.find(name);
  return it == _by_name.end() ? nullptr : it->second;
}

const ComponentType* Registry::Find(std::type_index type) const {
  const auto it = _by_type.find(type);
  return it == _by_type.end() ? nullptr : it->second;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

namespace detail {

std::string TypeNameOf(const std::type_info& info) {
  if (const ComponentType* t = Registry::Instance().Find(std::type_index(info))) return t->name;
  int status = 0;
  char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  // Falls back to the raw type name when demangling fails. The demangled buffer comes from malloc,
  // hence the free below, which accepts null.
  std::string name = (status == 0 && d) ? d : info.name();
  std::free(d);
  if (name.rfind("kel::", 0) == 0) name = name.substr(5);
  return name;
}

}  // namespace detail

}  // namespace kel
