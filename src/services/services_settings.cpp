/*
 * Reads the remote configuration defaults from a JSON file, all or nothing. Load finds the asset
 * path and hands it to LoadFile, which lets Parse fill a local object through one Read overload
 * per value type. The first failure travels back as text in `why` and ends in a single warning;
 * the caller then gets a default object instead of an error.
 */
#include "services/services_settings.h"

#include <limits>

#include "platform/content/asset_files.h"
#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"
#include "platform/log/log.h"

namespace {

bool Read(const kel::Json& json, const char* key, bool& out, std::string& why) {
  if (!json.contains(key)) return why = std::string("no \"") + key + "\"", false;
  const kel::Json& v = json[key];
  if (!v.is_boolean()) return why = std::string("\"") + key + "\": expected a bool, found " + kel::detail::JsonKind(v), false;
  out = v.get<bool>();
  return true;
}

// Whole numbers pass too: 30 in the file becomes 30.0. Text such as "30" is refused.
bool Read(const kel::Json& json, const char* key, double& out, std::string& why) {
  if (!json.contains(key)) return why = std::string("no \"") + key + "\"", false;
  const kel::Json& v = json[key];
  if (!v.is_number()) return why = std::string("\"") + key + "\": expected a number, found " + kel::detail::JsonKind(v), false;
  out = v.get<double>();
  return true;
}

bool Read(const kel::Json& json, const char* key, int64_t& out, std::string& why) {
  if (!json.contains(key)) return why = std::string("no \"") + key + "\"", false;
  std::string range_why;
  if (!kel::detail::IntegerInRange(json[key], std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                   out, range_why))
    return why = std::string("\"") + key + "\": " + range_why, false;
  return true;
}

// Reads stop at the first bad key, so `why` names that one alone. By then `s` may be partly
// filled: with a true use_remote_config and a missing int_grace_time, the switch is already on in
// it.
bool Parse(const std::string& path, ServicesSettings& s, std::string& why) {
  std::string text;
  if (!kel::SceneLoader::ReadFromDisk(path, text, why)) return false;
  const kel::Json json = kel::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return why = "not valid JSON", false;
  if (!json.is_object()) return why = "expected an object, found " + kel::detail::JsonKind(json), false;
  return Read(json, "use_remote_config", s.use_remote_config, why) &&
         Read(json, "int_grace_time", s.int_grace_time, why) && Read(json, "int_grace_level", s.int_grace_level, why) &&
         Read(json, "cooldown_between_INTs", s.cooldown_between_INTs, why) &&
         Read(json, "cooldown_after_RVs", s.cooldown_after_RVs, why);
}

}  // namespace

ServicesSettings ServicesSettings::Load() { return LoadFile(kel::FindAssetFile(kResourcePath)); }

ServicesSettings ServicesSettings::LoadFile(const std::string& path) {
  ServicesSettings settings;
  std::string why;
  if (Parse(path, settings, why)) return settings;
  kel::log::Warning("services settings " + path + ": " + why +
                    "; every value is zero and the remote configuration stays off");
  // A fresh object, since `settings` may hold values read before the failure.
  return ServicesSettings();
}

