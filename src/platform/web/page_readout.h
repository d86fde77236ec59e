#pragma once
// What a web page shows its tests of the running game.

#include <string>

namespace kel {
class KeyValueStore;
class Scene;
}  // namespace kel

namespace kel::web {

/// A JSON object: {"frame": N, "worker": [x, y, z] (absent without an object named "Worker"),
/// "save": {key: value, ...}} for frame `frame` of `scene` (may be null) playing on `store`.
std::string PageReadout(int frame, const Scene* scene, const KeyValueStore& store);

}  // namespace kel::web
