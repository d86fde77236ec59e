/*
 * Moves settings between JSON and C++ members through FieldInfo entries, whose stored functions
 * know the real types. LoadRecord matches an object's keys to fields and hands each value to
 * LoadField; SaveRecord walks the fields and collects what SaveField returns. A load stops at the
 * first bad value, and its error gains a path segment at each level on the way out.
 */
#include "platform/settings/settings.h"

#include <cmath>
#include <limits>

namespace kel {

bool LoadField(const FieldInfo& field, void* owner, const Json& value, LoadContext& ctx, std::string& error) {
  return field.load(owner, SettingIn{value}, ctx, error);
}

Json SaveField(const FieldInfo& field, const void* owner) {
  Json value;
  SettingOut out{value};
  field.save(owner, out);
  return value;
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
    // A value written as 2.0 is held as a float, so an integer setting refuses it with "found a
    // number".
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

void Prefix(std::string& error, const std::string& segment) {
  // A tab means a path is already there: "/2", tab, message becomes "/pos/2", tab, message when
  // "/pos" is added.
  if (error.find('\t') == std::string::npos) {
    error = segment + "\t" + error;
  } else {
    error = segment + error;
  }
}

}  // namespace detail

bool detail::IntegerInRange(const Json& j, int64_t min, int64_t max, int64_t& out, std::string& err) {
  if (!j.is_number_integer()) return err = "expected an integer, found " + detail::JsonKind(j), false;
  bool in_range;
  // Parsed non-negative integers are held unsigned and may exceed int64_t, so they are compared
  // before the cast. For an int32_t setting, 3000000000 is above 2147483647 and is refused.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    in_range = max >= 0 && u <= static_cast<uint64_t>(max);
    out = in_range ? static_cast<int64_t>(u) : 0;
  } else {
    out = j.get<int64_t>();
    in_range = out >= min && out <= max;
  }
  if (!in_range) {
    err = "integer " + j.dump() + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
    return false;
  }
  return true;
}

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
    const double v = j[static_cast<size_t>(i)].get<double>();
    // The negated test also refuses NaN, which fails every comparison. 1e39 is above the float
    // maximum and is refused before the cast.
    if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
      err = "/" + std::to_string(i) + "\tnumber " + j[static_cast<size_t>(i)].dump() + " is out of range";
      return false;
    }
    out[i] = static_cast<float>(v);
  }
  return true;
}

// Absent keys leave their members as they were.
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
    if (!LoadField(*field, owner, it.value(), ctx, err)) {
      detail::Prefix(err, "/" + it.key());
      return false;
    }
  }
  // Checked once all keys are read, so a required reference fails both when its key is absent and
  // when it is null.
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
  for (const FieldInfo& f : fields) o[f.name] = SaveField(f, owner);
  return o;
}

}  // namespace kel
