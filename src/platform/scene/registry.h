#pragma once
// The component registry: one declaration per component type lists its settings, and serves
// loading from scene files, cloning, and the settings list printed by `keldron --components`.
// Each folder adds its types in one function (RegisterCoreTypes and the like), called at start-up:
//
//   registry.Add<ZUB_Pull>("ZUB_Pull", {
//       kel::Setting("_TEMPLATE", &ZUB_Pull::TEMPLATE).Required(),
//       kel::Setting("_PRECREATED_NUM", &ZUB_Pull::PRECREATED_NUM),
//   });

#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace kel {

using Json = nlohmann::json;

/// What a field converter needs while loading: references by id, and where errors are reported.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// The object a reference names ("@id"), or null with `error` set.
  virtual SceneObject* ResolveObject(const std::string& ref, std::string& error) = 0;
};

/// What a field converter needs while cloning: a template's objects mapped to their copies.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  /// The copy of `original` when it lies inside the cloned subtree; otherwise `original` itself.
  virtual Object* Map(Object* original) const = 0;
};

/// Marker for a settings field shown in the editor only when another field is set.
struct ConditionalHideAttribute {
  std::string ConditionalSourceField;
  bool HideInInspector = false;
  explicit ConditionalHideAttribute(std::string source) : ConditionalSourceField(std::move(source)) {}
  ConditionalHideAttribute(std::string source, bool hide)
      : ConditionalSourceField(std::move(source)), HideInInspector(hide) {}
};

/// "file:line" of a place in the sources, the path shortened to below src/ or tests/.
std::string Where(const std::source_location& where);

/// One settings field of a component or record type.
struct FieldInfo {
  std::string name;
  std::string type_name;
  /// Where the field was declared ("src/core/core_types.cpp:12"), for registration errors.
  std::string where;
  bool required = false;
  std::shared_ptr<ConditionalHideAttribute> conditional_hide;
  /// The fields of the record this field holds (or holds a list of); null for other types.
  const std::vector<FieldInfo>* (*record_fields)() = nullptr;
  /// Reads `value` into the field of `owner`; false with `error` set on a bad value.
  std::function<bool(void* owner, const Json& value, LoadContext& ctx, std::string& error)> load;
  /// Copies the field from `src` to `dst`, remapping references.
  std::function<void(const void* src, void* dst, const CloneContext& ctx)> copy;
  /// The field's value as it would be written in a scene file (defaults in the docs).
  std::function<Json(const void* owner)> save;
  /// True when a reference field is empty (for required references).
  std::function<bool(const void* owner)> is_empty;

  FieldInfo& Required() {
    required = true;
    return *this;
  }
  FieldInfo& Hide(ConditionalHideAttribute attribute) {
    conditional_hide = std::make_shared<ConditionalHideAttribute>(std::move(attribute));
    return *this;
  }
};

/// A registered component type.
struct ComponentType {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::vector<FieldInfo> fields;
  std::function<std::unique_ptr<Component>()> create;
  uint16_t hooks = 0;
  /// Where the type was registered ("src/core/core_types.cpp:10"), for registration errors.
  std::string where;
  /// Converts a component of this type to the owner pointer its fields expect.
  std::function<void*(Component*)> owner_of;
  const FieldInfo* FindField(std::string_view field) const;
};

/// A type, setting or section registered twice (or badly); the message names both places.
class RegistrationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// A handler for a top-level section of a scene file other than "objects" (navigation settings
/// and the like). It runs after every object is built and set, before the scene begins.
using SceneSectionHandler = std::function<bool(Scene& scene, const Json& section, std::string& error)>;

/// Every component type and scene-file section the program knows. Filled once at start-up by
/// explicit calls (kel::RegisterAllTypes); nothing registers itself.
class Registry {
 public:
  /// The program's registry, read by loading, cloning and `--components`.
  static Registry& Instance();
  /// Adds a component type; throws RegistrationError when its name, its C++ type or one of its
  /// setting names is already taken, naming both registrations.
  void Add(ComponentType type);
  /// Adds component type T under `name` with its settings, recording where it was called.
  template <class T>
  void Add(std::string name, std::vector<FieldInfo> fields = {},
           std::source_location where = std::source_location::current());
  /// Adds a handler for the top-level scene-file section `name`; a second one is a RegistrationError.
  void AddSceneSection(std::string name, SceneSectionHandler handler,
                       std::source_location where = std::source_location::current());
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  /// The handler of a scene-file section, or null.
  const SceneSectionHandler* FindSceneSection(std::string_view name) const;
  const std::vector<std::unique_ptr<ComponentType>>& Types() const { return _types; }

 private:
  struct Section {
    std::string name;
    SceneSectionHandler handler;
    std::string where;
  };
  std::vector<std::unique_ptr<ComponentType>> _types;
  std::vector<Section> _sections;
};

/// Field conversions by C++ type. Specialise for new setting types.
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
struct EnumTraits;  // specialise: static const std::vector<std::pair<const char*, T>>& Values();

template <class T>
struct RecordTraits;  // specialise with KEL_RECORD: static const std::vector<FieldInfo>& Fields();

namespace detail {
std::string JsonKind(const Json& j);
template <class T>
concept HasRecordTraits = requires { RecordTraits<T>::Fields(); };
template <class T>
concept HasEnumTraits = requires { EnumTraits<T>::Values(); };
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct ElementOf {
  using type = T;
};
template <class T>
struct ElementOf<std::vector<T>> {
  using type = typename ElementOf<T>::type;
};
std::string TypeNameOf(const std::type_info& info);
/// Errors read "<json pointer below the field>\t<message>"; this puts a segment in front.
void Prefix(std::string& error, const std::string& segment);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static std::string Name() { return "bool"; }
  static bool Load(bool& out, const Json& j, LoadContext&, std::string& err) {
    if (!j.is_boolean()) return err = "expected a bool, found " + detail::JsonKind(j), false;
    out = j.get<bool>();
    return true;
  }
  static void Copy(const bool& s, bool& d, const CloneContext&) { d = s; }
  static Json Save(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Name() { return "int"; }
  static bool Load(T& out, const Json& j, LoadContext&, std::string& err) {
    if (!j.is_number_integer()) return err = "expected an integer, found " + detail::JsonKind(j), false;
    const auto v = j.get<int64_t>();
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
      return err = "integer " + std::to_string(v) + " is out of range", false;
    out = static_cast<T>(v);
    return true;
  }
  static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
  static Json Save(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Name() { return "float"; }
  static bool Load(T& out, const Json& j, LoadContext&, std::string& err) {
    if (!j.is_number()) return err = "expected a number, found " + detail::JsonKind(j), false;
    out = j.get<T>();
    return true;
  }
  static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
  static Json Save(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static std::string Name() { return "text"; }
  static bool Load(std::string& out, const Json& j, LoadContext&, std::string& err) {
    if (!j.is_string()) return err = "expected a text, found " + detail::JsonKind(j), false;
    out = j.get<std::string>();
    return true;
  }
  static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
  static Json Save(const std::string& v) { return v; }
};

bool LoadFloats(float* out, int n, const Json& j, std::string& err);

template <>
struct FieldTraits<Vec3> {
  static std::string Name() { return "vector [x, y, z]"; }
  static bool Load(Vec3& out, const Json& j, LoadContext&, std::string& err) { return LoadFloats(&out.x, 3, j, err); }
  static void Copy(const Vec3& s, Vec3& d, const CloneContext&) { d = s; }
  static Json Save(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Vec2> {
  static std::string Name() { return "2D point [x, y]"; }
  static bool Load(Vec2& out, const Json& j, LoadContext&, std::string& err) { return LoadFloats(&out.x, 2, j, err); }
  static void Copy(const Vec2& s, Vec2& d, const CloneContext&) { d = s; }
  static Json Save(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Quat> {
  static std::string Name() { return "rotation, Euler degrees [x, y, z]"; }
  static bool Load(Quat& out, const Json& j, LoadContext&, std::string& err) {
    Vec3 e;
    if (!LoadFloats(&e.x, 3, j, err)) return false;
    out = FromEuler(e);
    return true;
  }
  static void Copy(const Quat& s, Quat& d, const CloneContext&) { d = s; }
  static Json Save(const Quat& v) {
    const Vec3 e = ToEuler(v);
    return Json::array({e.x, e.y, e.z});
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string Name() {
    std::string s = "one of";
    if constexpr (detail::HasEnumTraits<T>) {
      for (const auto& [n, v] : EnumTraits<T>::Values()) s += std::string(" \"") + n + "\"";
    }
    return s;
  }
  static bool Load(T& out, const Json& j, LoadContext&, std::string& err) {
    if constexpr (detail::HasEnumTraits<T>) {
      if (j.is_string()) {
        for (const auto& [n, v] : EnumTraits<T>::Values()) {
          if (j.get<std::string>() == n) return out = v, true;
        }
        return err = "\"" + j.get<std::string>() + "\" is not " + Name(), false;
      }
    }
    if (j.is_number_integer()) {
      const auto v = j.get<int64_t>();
      if constexpr (detail::HasEnumTraits<T>) {
        for (const auto& [n, e] : EnumTraits<T>::Values()) {
          if (static_cast<int64_t>(e) == v) return out = e, true;
        }
        return err = std::to_string(v) + " is not " + Name(), false;
      }
      out = static_cast<T>(v);
      return true;
    }
    return err = "expected " + Name() + ", found " + detail::JsonKind(j), false;
  }
  static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
  static Json Save(const T& v) {
    if constexpr (detail::HasEnumTraits<T>) {
      for (const auto& [n, e] : EnumTraits<T>::Values()) {
        if (e == v) return n;
      }
    }
    return static_cast<int64_t>(v);
  }
};

/// References: "@id" names an object of the same file; null is empty. A reference to a component
/// type finds that component on the named object; a reference to Transform takes its transform.
template <class T>
struct FieldTraits<Ref<T>> {
  static std::string Name() { return "reference to " + Target(); }
  static std::string Target() {
    if constexpr (std::is_same_v<T, SceneObject>) return "an object";
    else if constexpr (std::is_same_v<T, Transform>) return "a transform";
    else return detail::TypeNameOf(typeid(T));
  }
  static bool Load(Ref<T>& out, const Json& j, LoadContext& ctx, std::string& err) {
    if (j.is_null()) return out = nullptr, true;
    if (!j.is_string()) return err = "expected a reference \"@id\" or null, found " + detail::JsonKind(j), false;
    SceneObject* o = ctx.ResolveObject(j.get<std::string>(), err);
    if (!o) return false;
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = o;
    } else if constexpr (std::is_same_v<T, Transform>) {
      out = &o->transform();
    } else {
      T* c = o->GetComponent<T>();
      if (!c) return err = "object \"" + o->Name() + "\" has no " + Target(), false;
      out = c;
    }
    return true;
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) {
    T* t = s.Get();
    d = t ? dynamic_cast<T*>(ctx.Map(t)) : nullptr;
  }
  static Json Save(const Ref<T>& v) { return v ? Json("@...") : Json(nullptr); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static std::string Name() { return "list of " + FieldTraits<E>::Name(); }
  static bool Load(std::vector<E>& out, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) return err = "expected a list, found " + detail::JsonKind(j), false;
    std::vector<E> v(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldTraits<E>::Load(v[i], j[i], ctx, err)) return detail::Prefix(err, "/" + std::to_string(i)), false;
    }
    out = std::move(v);
    return true;
  }
  static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(s[i], d[i], ctx);
  }
  static Json Save(const std::vector<E>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<E>::Save(e));
    return a;
  }
};

bool LoadRecord(const std::vector<FieldInfo>& fields, void* owner, const Json& j, LoadContext& ctx, std::string& err);
Json SaveRecord(const std::vector<FieldInfo>& fields, const void* owner);

/// Plain records edited in the scene (a list entry with fields of its own).
template <class T>
  requires detail::HasRecordTraits<T>
struct FieldTraits<T> {
  static std::string Name() { return "record " + detail::TypeNameOf(typeid(T)); }
  static bool Load(T& out, const Json& j, LoadContext& ctx, std::string& err) {
    return LoadRecord(RecordTraits<T>::Fields(), &out, j, ctx, err);
  }
  static void Copy(const T& s, T& d, const CloneContext& ctx) {
    for (const FieldInfo& f : RecordTraits<T>::Fields()) f.copy(&s, &d, ctx);
  }
  static Json Save(const T& v) { return SaveRecord(RecordTraits<T>::Fields(), &v); }
};

/// Declares one settings field by its scene-file name and member.
template <class C, class M>
FieldInfo Setting(std::string name, M C::*member, std::source_location where = std::source_location::current()) {
  FieldInfo f;
  f.name = std::move(name);
  f.where = Where(where);
  f.type_name = FieldTraits<M>::Name();
  f.load = [member](void* owner, const Json& j, LoadContext& ctx, std::string& err) {
    return FieldTraits<M>::Load(static_cast<C*>(owner)->*member, j, ctx, err);
  };
  f.copy = [member](const void* src, void* dst, const CloneContext& ctx) {
    FieldTraits<M>::Copy(static_cast<const C*>(src)->*member, static_cast<C*>(dst)->*member, ctx);
  };
  f.save = [member](const void* owner) { return FieldTraits<M>::Save(static_cast<const C*>(owner)->*member); };
  if constexpr (detail::HasRecordTraits<typename detail::ElementOf<M>::type>) {
    f.record_fields = [] { return &RecordTraits<typename detail::ElementOf<M>::type>::Fields(); };
  }
  f.is_empty = [member](const void* owner) {
    if constexpr (detail::IsRef<M>::value) return !(static_cast<const C*>(owner)->*member);
    else if constexpr (detail::IsVector<M>::value) return (static_cast<const C*>(owner)->*member).empty();
    else return false;
  };
  return f;
}

template <class T>
ComponentType MakeComponentType(std::string name, std::vector<FieldInfo> fields, std::string where) {
  ComponentType t;
  t.name = std::move(name);
  t.type = std::type_index(typeid(T));
  t.fields = std::move(fields);
  t.where = std::move(where);
  t.create = [] { return std::unique_ptr<Component>(new T()); };
  t.hooks = HooksOf<T>();
  t.owner_of = [](Component* c) -> void* { return static_cast<T*>(c); };
  return t;
}

template <class T>
void Registry::Add(std::string name, std::vector<FieldInfo> fields, std::source_location where) {
  Add(MakeComponentType<T>(std::move(name), std::move(fields), Where(where)));
}

}  // namespace kel

/// Declares the settings of a plain record type (in a header, at global namespace scope).
#define KEL_RECORD(Type, ...)                                                        \
  template <>                                                                        \
  struct kel::RecordTraits<Type> {                                                   \
    static const std::vector<::kel::FieldInfo>& Fields() {                           \
      static const std::vector<::kel::FieldInfo> fields{__VA_ARGS__};                \
      return fields;                                                                 \
    }                                                                                \
  }

/// Declares the scene-file names of an enumeration (in a header, at global namespace scope).
#define KEL_ENUM(Type, ...)                                                          \
  template <>                                                                        \
  struct kel::EnumTraits<Type> {                                                     \
    static const std::vector<std::pair<const char*, Type>>& Values() {              \
      static const std::vector<std::pair<const char*, Type>> values{__VA_ARGS__};   \
      return values;                                                                 \
    }                                                                                \
  }
