/*
 * Reads a JSON file from disk into a flat map of numbers and flags, stopping at the first problem
 * and reporting it with the file's path and a pointer to the offending entry.
 */
#include "platform/services/remote_values_file.h"

#include <limits>

#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"

namespace kel {

bool LoadRemoteValuesFile(const std::string& path, ConfigDictionary& out, LoadError& error) {
  auto fail = [&](const std::string& pointer, const std::string& message) {
    error = LoadError{path, pointer, message};
    return false;
  };
  std::string text;
  std::string read_why;
  if (!SceneLoader::ReadFromDisk(path, text, read_why)) return fail("", read_why);
  // With exceptions off, a syntax error comes back as a discarded value, so that test has to
  // precede the object test.
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return fail("", "not valid JSON");
  if (!json.is_object()) return fail("", "expected an object of key -> number or bool, found " + detail::JsonKind(json));
  ConfigDictionary values;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const Json& v = it.value();
    const std::string at = "/" + PointerKey(it.key());
    if (it.key().empty()) return fail(at, "a key needs a name, found an empty one");
    if (v.is_boolean()) {
      values[it.key()] = v.get<bool>();
    } else if (v.is_number_integer()) {
      // Integers are taken before the general number branch, which would match them too: 5 is
      // stored as int64_t, 5.0 as double.
      int64_t i = 0;
      std::string range_why;
      if (!detail::IntegerInRange(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), i, range_why))
        return fail(at, range_why);
      values[it.key()] = i;
    } else if (v.is_number()) {
      values[it.key()] = v.get<double>();
    } else {
      return fail(at, "expected a number or a bool, found " + detail::JsonKind(v));
    }
  }
  // Reached only when every entry passed, so a failed load leaves the caller's map untouched.
  out = std::move(values);
  return true;
}

}  // namespace kel
