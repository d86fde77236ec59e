#include "platform/services/remote_values_file.h"

#include <limits>

#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"

namespace kel {

bool LoadRemoteValuesFile(const std::string& path, ConfigDictionary& out, std::string& why) {
  std::string text;
  std::string read_why;
  if (!SceneLoader::ReadFromDisk(path, text, read_why)) return why = path + ": " + read_why, false;
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return why = path + ": not valid JSON", false;
  if (!json.is_object())
    return why = path + ": expected an object of key -> number or bool, found " + detail::JsonKind(json), false;
  ConfigDictionary values;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const Json& v = it.value();
    if (it.key().empty()) return why = path + ": a key needs a name, found an empty one", false;
    if (v.is_boolean()) {
      values[it.key()] = v.get<bool>();
    } else if (v.is_number_integer()) {
      int64_t i = 0;
      std::string range_why;
      if (!detail::IntegerInRange(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), i, range_why))
        return why = path + ": \"" + it.key() + "\": " + range_why, false;
      values[it.key()] = i;
    } else if (v.is_number()) {
      values[it.key()] = v.get<double>();
    } else {
      return why = path + ": \"" + it.key() + "\": expected a number or a bool, found " + detail::JsonKind(v), false;
    }
  }
  out = std::move(values);
  return true;
}

}  // namespace kel
