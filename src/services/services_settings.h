#pragma once
// The services' settings, a data file of the game: assets/services_settings.json.
//
//   { "use_remote_config": true, "int_grace_time": 30, "int_grace_level": 2,
//     "cooldown_between_INTs": 45, "cooldown_after_RVs": 15 }
//
// Other keys (settings of other services) are left alone.

#include <cstdint>
#include <string>

/// The settings the remote configuration defaults come from.
class ServicesSettings {
 public:
  /// The file's path inside the assets folder.
  static constexpr const char* kResourcePath = "services_settings.json";

  /// Reads the settings anew from the assets folder. A file that is missing or that lacks or
  /// misspells one of the five values logs one warning and gives every value zero (false).
  static ServicesSettings Load();
  /// The same from the file at `path`.
  static ServicesSettings LoadFile(const std::string& path);

  /// False: the remote configuration is not started at all.
  bool use_remote_config = false;
  double int_grace_time = 0.0;
  int64_t int_grace_level = 0;
  double cooldown_between_INTs = 0.0;
  double cooldown_after_RVs = 0.0;
};
