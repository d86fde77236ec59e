#include "platform/scene/registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/log/log.h"

namespace kel {

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

std::string Where(const std::source_location& where) {
  std::string file = where.file_name();
  for (const char* top : {"/src/", "/tests/", "/bench/"}) {
    const size_t at = file.rfind(top);
    if (at != std::string::npos) {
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
  _types.push_back(std::make_unique<ComponentType>(std::move(type)));
}

void Registry::AddSceneSection(std::string name, SceneSectionHandler handler, std::source_location where) {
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
  for (const auto& t : _types) {
    if (t->name == name) return t.get();
  }
  return nullptr;
}

const ComponentType* Registry::Find(std::type_index type) const {
  for (const auto& t : _types) {
    if (t->type == type) return t.get();
  }
  return nullptr;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

namespace detail {

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

std::string TypeNameOf(const std::type_info& info) {
  if (const ComponentType* t = Registry::Instance().Find(std::type_index(info))) return t->name;
  int status = 0;
  char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && d) ? d : info.name();
  std::free(d);
  if (name.rfind("kel::", 0) == 0) name = name.substr(5);
  return name;
}

void Prefix(std::string& error, const std::string& segment) {
  if (error.find('\t') == std::string::npos) {
    error = segment + "\t" + error;
  } else {
    error = segment + error;
  }
}

}  // namespace detail

bool LoadFloats(float* out, int n, const Json& j, std::string& err) {
  if (!j.is_array() || j.size() != static_cast<size_t>(n)) {
    err = "expected a list of " + std::to_string(n) + " numbers, found " + detail::JsonKind(j);
    if (j.is_array()) err += " of " + std::to_string(j.size());
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      err = "/" + std::to_string(i) + "\texpected a number, found " + detail::JsonKind(j[static_cast<size_t>(i)]);
      return false;
    }
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

bool LoadRecord(const std::vector<FieldInfo>& fields, void* owner, const Json& j, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) return err = "expected an object, found " + detail::JsonKind(j), false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : fields) {
      if (f.name == it.key()) field = &f;
    }
    if (!field) {
      err = "/" + it.key() + "\tunknown field \"" + it.key() + "\"";
      return false;
    }
    if (!field->load(owner, it.value(), ctx, err)) {
      detail::Prefix(err, "/" + it.key());
      return false;
    }
  }
  for (const FieldInfo& f : fields) {
    if (f.required && f.is_empty(owner)) {
      err = "/" + f.name + "\tmissing required reference \"" + f.name + "\"";
      return false;
    }
  }
  return true;
}

Json SaveRecord(const std::vector<FieldInfo>& fields, const void* owner) {
  Json o = Json::object();
  for (const FieldInfo& f : fields) o[f.name] = f.save(owner);
  return o;
}

}  // namespace kel
