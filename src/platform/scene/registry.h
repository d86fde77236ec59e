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
#include "platform/scene/source_place.h"
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/scene/scene_object.h"

namespace kel {

/// A setting's value as a scene file holds it, to read from and to write to (defined, with the
/// conversions by C++ type, in platform/content/settings.h; game headers never see the format).
struct SettingIn;
struct SettingOut;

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
std::string Where(const ::kel::SourcePlace& where);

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
  std::function<bool(void* owner, const SettingIn& value, LoadContext& ctx, std::string& error)> load;
  /// Copies the field from `src` to `dst`, remapping references.
  std::function<void(const void* src, void* dst, const CloneContext& ctx)> copy;
  /// Writes the field's value as it would stand in a scene file (defaults in the docs).
  std::function<void(const void* owner, SettingOut& out)> save;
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
using SceneSectionHandler = std::function<bool(Scene& scene, const SettingIn& section, std::string& error)>;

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
           ::kel::SourcePlace where = ::kel::SourcePlace::Current());
  /// Adds a handler for the top-level scene-file section `name`; a second one is a RegistrationError.
  void AddSceneSection(std::string name, SceneSectionHandler handler,
                       ::kel::SourcePlace where = ::kel::SourcePlace::Current());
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
  /// Hashes names given as any kind of text, so a lookup by string_view makes no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::vector<std::unique_ptr<ComponentType>> _types;
  // Loading a level asks for a type by name or C++ type for every component it makes.
  std::unordered_map<std::string, const ComponentType*, NameHash, std::equal_to<>> _by_name;
  std::unordered_map<std::type_index, const ComponentType*> _by_type;
  std::vector<Section> _sections;
};

template <class T>
struct EnumTraits;  // specialise: static const std::vector<std::pair<const char*, T>>& Values();

template <class T>
struct RecordTraits;  // specialise with KEL_RECORD: static const std::vector<FieldInfo>& Fields();

namespace detail {
/// The registered name of a component type, else its C++ name without "kel::".
std::string TypeNameOf(const std::type_info& info);
}  // namespace detail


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
void Registry::Add(std::string name, std::vector<FieldInfo> fields, ::kel::SourcePlace where) {
  Add(MakeComponentType<T>(std::move(name), std::move(fields), Where(where)));
}

}  // namespace kel

/// Declares that a plain record type has settings (in its header, at global namespace scope);
/// KEL_RECORD_FIELDS (platform/content/settings.h) lists them in the folder's registration file.
#define KEL_RECORD(Type)                                      \
  template <>                                                 \
  struct kel::RecordTraits<Type> {                            \
    static const std::vector<::kel::FieldInfo>& Fields();     \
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
