/*
 * Ties a C++ member to a named JSON value. Setting picks the FieldTraits of the member's type at
 * compile time and stores its Load, Copy and Save in a FieldInfo as functions on void*, so code
 * that walks a field list need not know the types. Lists and records recurse: a vector converts
 * through the traits of its element, a record through its own field list. Load returns false with
 * a message on bad input, and Copy takes a CloneContext because references must go through its Map
 * instead of being copied as they are.
 */
#pragma once
// Settings in scene files: the conversions of each C++ setting type to and from the file's JSON,
// and kel::Setting, which declares one setting of a component or record. Included by the sources
// that register types (a folder's *_types.cpp) and by the loader; never by a game header.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/registry.h"

namespace kel {

using Json = nlohmann::json;

/// The file's value of one setting, while loading.
struct SettingIn {
  // Held by reference, so the JSON must outlive the load call; nothing may keep a SettingIn
  // afterwards.
  const Json& json;
};
/// Where a setting's saved form is written.
struct SettingOut {
  Json& json;
};

/// Reads `value` into `field` of `owner`; false with `error` set on a bad value.
bool LoadField(const FieldInfo& field, void* owner, const Json& value, LoadContext& ctx, std::string& error);
/// The saved form of `field` of `owner`, as a scene file would hold it.
Json SaveField(const FieldInfo& field, const void* owner);

/// Field conversions by C++ type. Specialise for new setting types.
template <class T, class Enable = void>
struct FieldTraits;

namespace detail {
/// The integer `j` holds when it is one from `min` to `max`; otherwise false with `err` naming the
/// value as the file wrote it.
bool IntegerInRange(const Json& j, int64_t min, int64_t max, int64_t& out, std::string& err);
std::string JsonKind(const Json& j);
// Selects the record FieldTraits below, and tells Setting whether to fill in record_fields.
template <class T>
concept HasRecordTraits = requires { RecordTraits<T>::Fields(); };
// An enum without a value table still converts, but only as a plain integer.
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
// Strips every level of vector, so both a record R and a std::vector<std::vector<R>> give R.
// Setting uses it to find the record inside a list.
template <class T>
struct ElementOf {
  using type = T;
};
template <class T>
struct ElementOf<std::vector<T>> {
  using type = typename ElementOf<T>::type;
};
/// Errors read "<json pointer below the field>\t<message>"; this puts a segment in front.
void Prefix(std::string& error, const std::string& segment);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static std::string Name() { return "bool"; }
  static bool Load(bool& out, const Json& j, LoadContext&, std::string& err) {
    // Strict on purpose of type: 0 and 1 are integers in JSON and are refused here.
    if (!j.is_boolean()) return err = "expected a bool, found " + detail::JsonKind(j), false;
    out = j.get<bool>();
    return true;
  }
  static void Copy(const bool& s, bool& d, const CloneContext&) { d = s; }
  static Json Save(const bool& v) { return v; }
};

// C++ counts bool as integral, so it is excluded here and keeps its own conversion above.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Name() { return "int"; }
  static bool Load(T& out, const Json& j, LoadContext&, std::string& err) {
    // The limits of T are passed on as int64_t. The maximum of an unsigned 64-bit type would not
    // fit, so such a setting is stopped at compile time.
    static_assert(sizeof(T) <= sizeof(int64_t) && !(std::is_unsigned_v<T> && sizeof(T) == sizeof(int64_t)),
                  "integer settings fit in a 64-bit signed integer");
    // Read into a wide temporary first, so `out` keeps its value when the check fails. A uint8_t
    // setting given 300 is refused with the range 0 to 255 in the message.
    int64_t v = 0;
    if (!detail::IntegerInRange(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, err)) return false;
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
    // Whole numbers pass too, so a file may write 2 for 2.0.
    if (!j.is_number()) return err = "expected a number, found " + detail::JsonKind(j), false;
    const double v = j.get<double>();
    // Compared as a double before narrowing: 1e39 is refused for a float but fits a double. The
    // negated form also refuses NaN.
    if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<T>::max())))
      return err = "number " + j.dump() + " is out of range", false;
    out = static_cast<T>(v);
    return true;
  }
  static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
  // JSON holds the number as a double, so the float nearest to 0.1 is saved as about
  // 0.10000000149.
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
  // LoadFloats writes three floats starting at x, so x, y and z must stay adjacent and in this
  // order in Vec3.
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
    // The angles go into a temporary, so a bad list leaves the rotation unchanged.
    Vec3 e;
    if (!LoadFloats(&e.x, 3, j, err)) return false;
    out = FromEuler(e);
    return true;
  }
  static void Copy(const Quat& s, Quat& d, const CloneContext&) { d = s; }
  static Json Save(const Quat& v) {
    // Different Euler angles can describe one rotation, so the saved angles may differ from those
    // the file gave.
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
      // Text must match a listed name exactly, case included; the refusal lists the accepted
      // names.
      if (j.is_string()) {
        for (const auto& [n, v] : EnumTraits<T>::Values()) {
          if (j.get<std::string>() == n) return out = v, true;
        }
        return err = "\"" + j.get<std::string>() + "\" is not " + Name(), false;
      }
    }
    if (j.is_number_integer()) {
      // An unsigned number above the int64_t maximum would turn negative in the read below and
      // could then match a negative enumerator, so it is refused first.
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return err = j.dump() + " is not " + Name(), false;
      const auto v = j.get<int64_t>();
      // With a table, a number is accepted only if a listed enumerator has that value. Without one
      // there is nothing to compare it with, and it is cast as it is.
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
      // When two names share a value, the first one listed is saved. A value that is not listed is
      // saved as its integer.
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
  // The words used for the target in messages. A type's own kReferenceName comes before the lookup
  // by typeid.
  static std::string Target() {
    if constexpr (std::is_same_v<T, SceneObject>) return "an object";
    else if constexpr (std::is_same_v<T, Transform>) return "a transform";
    else if constexpr (requires { T::kReferenceName; }) return T::kReferenceName;  // an interface
    else return detail::TypeNameOf(typeid(T));
  }
  static bool Load(Ref<T>& out, const Json& j, LoadContext& ctx, std::string& err) {
    // Null clears the reference and counts as a successful load; whether an empty reference is
    // allowed is decided later through is_empty.
    if (j.is_null()) return out = nullptr, true;
    if (!j.is_string()) return err = "expected a reference \"@id\" or null, found " + detail::JsonKind(j), false;
    SceneObject* o = ctx.ResolveObject(j.get<std::string>(), err);
    if (!o) return false;
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = o;
    } else if constexpr (std::is_same_v<T, Transform>) {
      out = &o->transform();
    } else {
      // The component is looked up at once, so the named object must already have its components
      // when references are loaded.
      T* c = o->GetComponent<T>();
      if (!c) return err = "object \"" + o->Name() + "\" has no " + Target(), false;
      out = c;
    }
    return true;
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) {
    // The target is passed through Map and the result cast back to T; a result that is not a T
    // leaves the copy empty.
    T* t = s.Get();
    if constexpr (std::is_base_of_v<Object, T>) {
      d = t ? dynamic_cast<T*>(ctx.Map(t)) : nullptr;
    } else {
      // T is not derived from Object here, so a cross-cast finds the Object behind the interface,
      // which is what Map is given. A null reference stays null through the cast.
      Object* object = dynamic_cast<Object*>(t);
      d = object ? dynamic_cast<T*>(ctx.Map(object)) : nullptr;
    }
  }
  static Json Save(const Ref<T>& v) { return v ? Json("@...") : Json(nullptr); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static std::string Name() { return "list of " + FieldTraits<E>::Name(); }
  static bool Load(std::vector<E>& out, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) return err = "expected a list, found " + detail::JsonKind(j), false;
    // Elements load into a fresh list that replaces `out` only when all succeed. Each starts
    // default-constructed, so a record entry that omits a key gets that member's default, not the
    // value of an older entry.
    std::vector<E> v(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      // Adds the index to the path: a bad member "speed" in the third entry reads "/2/speed" here,
      // and the enclosing record puts its key in front.
      if (!FieldTraits<E>::Load(v[i], j[i], ctx, err)) return detail::Prefix(err, "/" + std::to_string(i)), false;
    }
    out = std::move(v);
    return true;
  }
  static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneContext& ctx) {
    // Copied element by element, because assigning the whole vector would skip Map for references
    // inside the entries.
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(s[i], d[i], ctx);
  }
  static Json Save(const std::vector<E>& v) {
    // Starts as an array so that an empty list is saved as [] and not as null.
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
    // Only the listed fields are copied. A record member missing from Fields() keeps whatever the
    // destination already held.
    for (const FieldInfo& f : RecordTraits<T>::Fields()) f.copy(&s, &d, ctx);
  }
  static Json Save(const T& v) { return SaveRecord(RecordTraits<T>::Fields(), &v); }
};

/// Declares one settings field by its scene-file name and member.
template <class C, class M>
FieldInfo Setting(std::string name, M C::*member, ::kel::SourcePlace where = ::kel::SourcePlace::Current()) {
  // The stored functions cast the void* straight to C*, so callers must pass the address of a C.
  // The cast makes no adjustment from a derived class to a base.
  FieldInfo f;
  f.name = std::move(name);
  f.where = Where(where);
  f.type_name = FieldTraits<M>::Name();
  f.load = [member](void* owner, const SettingIn& in, LoadContext& ctx, std::string& err) {
    return FieldTraits<M>::Load(static_cast<C*>(owner)->*member, in.json, ctx, err);
  };
  f.copy = [member](const void* src, void* dst, const CloneContext& ctx) {
    FieldTraits<M>::Copy(static_cast<const C*>(src)->*member, static_cast<C*>(dst)->*member, ctx);
  };
  f.save = [member](const void* owner, SettingOut& out) {
    out.json = FieldTraits<M>::Save(static_cast<const C*>(owner)->*member);
  };
  if constexpr (detail::HasRecordTraits<typename detail::ElementOf<M>::type>) {
    // Fields() is called only when asked for. A record holding a list of its own type would
    // otherwise re-enter Fields() while its static list is still being built.
    f.record_fields = [] { return &RecordTraits<typename detail::ElementOf<M>::type>::Fields(); };
  }
  // LoadRecord consults this for required fields. Only references and lists can be empty, so
  // marking a setting of another type as required has no effect there.
  f.is_empty = [member](const void* owner) {
    if constexpr (detail::IsRef<M>::value) return !(static_cast<const C*>(owner)->*member);
    else if constexpr (detail::IsVector<M>::value) return (static_cast<const C*>(owner)->*member).empty();
    else return false;
  };
  return f;
}

}  // namespace kel

/// Lists the settings of a record type declared with KEL_RECORD (in one source file, at global
/// namespace scope).
#define KEL_RECORD_FIELDS(Type, ...)                                       \
  const std::vector<::kel::FieldInfo>& kel::RecordTraits<Type>::Fields() { \
    static const std::vector<::kel::FieldInfo> fields{__VA_ARGS__};        \
    return fields;                                                         \
  }
