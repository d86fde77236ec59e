#pragma once
// The services' application instance: the game as the remote side knows it.

#include "platform/services/config_value.h"

namespace kel {

/// Holds what the remote side holds for this game (its last fetched configuration); the
/// remote configuration instance made for this app starts from it.
class ServicesApp {
 public:
  explicit ServicesApp(ConfigDictionary remote_values) : _remote_values(std::move(remote_values)) {}
  /// The values the remote side holds, key by key.
  const ConfigDictionary& RemoteValues() const { return _remote_values; }

 private:
  ConfigDictionary _remote_values;
};

}  // namespace kel
