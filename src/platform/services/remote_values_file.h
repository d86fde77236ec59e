#pragma once
// A file of remote configuration values, standing in for the remote side (--remote-config FILE):
// one JSON object of key -> number or flag, such as
//
//   { "int_grace_time": 20, "cooldown_between_INTs": 37.5, "INT_in_stage": true }
//
// A whole number is held as a 64-bit integer, any other number as a double.

#include <string>

#include "platform/scene/load_error.h"
#include "platform/services/config_value.h"

namespace kel {

/// Reads the values of the file at `path` into `out`; false with `error` set (the file, the JSON
/// pointer of the value at fault, what is wrong) when the file cannot be read or holds anything
/// else. `out` is left as it was on a refusal.
bool LoadRemoteValuesFile(const std::string& path, ConfigDictionary& out, LoadError& error);

}  // namespace kel
