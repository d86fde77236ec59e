#pragma once
// Scene files (JSON). See docs/scene-format.md for the format.

#include <functional>
#include <string>

#include "platform/scene/load_error.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

class SourceMap;

/// Reads the file at `path` into `text`; false with `why` set when it cannot.
using FileReader = std::function<bool(const std::string& path, std::string& text, std::string& why)>;

class SceneLoader {
 public:
  /// Reads a scene or prefab file from disk: only a regular file of at most limits::kMaxFileBytes.
  static bool ReadFromDisk(const std::string& path, std::string& text, std::string& why);
  /// Loads a scene file into `scene` and begins it (bindings, injection, wake and enable).
  /// On any fault nothing is added to the scene, no lifecycle call runs, and `error` says where.
  /// With `sources`, also notes where the file set up each object, component and setting.
  static bool LoadFile(Scene& scene, const std::string& path, LoadError& error, SourceMap* sources = nullptr);
  /// The same for scene text; `file` names it in messages and `base_dir` anchors prefab paths,
  /// which `reader` reads (from disk when it is empty).
  static bool LoadText(Scene& scene, const std::string& text, const std::string& file, const std::string& base_dir,
                       LoadError& error, const FileReader& reader = {}, SourceMap* sources = nullptr);
};

}  // namespace kel
