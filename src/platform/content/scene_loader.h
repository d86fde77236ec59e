#pragma once
// Scene files (JSON). See docs/scene-format.md for the format.

#include <functional>
#include <string>

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

/// Where and why a scene file was refused.
struct LoadError {
  std::string file;
  std::string pointer;  // JSON pointer into `file`
  std::string message;
  /// "FILE: at POINTER: MESSAGE"
  std::string ToString() const;
};

class SceneLoader {
 public:
  /// Loads a scene file into `scene` and begins it (bindings, injection, wake and enable).
  /// On any fault nothing is added to the scene, no lifecycle call runs, and `error` says where.
  static bool LoadFile(Scene& scene, const std::string& path, LoadError& error);
  /// The same for scene text; `file` names it in messages and `base_dir` anchors prefab paths.
  static bool LoadText(Scene& scene, const std::string& text, const std::string& file, const std::string& base_dir,
                       LoadError& error);
};

}  // namespace kel
