#pragma once
// What the page shows its tests of the running game.

#include <string>

namespace kel {

class AppSession;

/// A JSON object: {"frame": N, "worker": [x, y, z] (absent without a "Worker"), "save": {key: value}}.
std::string PageReadout(const AppSession& session);

}  // namespace kel
