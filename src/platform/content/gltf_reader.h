#pragma once
#include <string>

#include "platform/content/model.h"
#include "platform/scene/load_error.h"

namespace kel {

/// Reads glTF 2.0 models (.gltf with embedded or neighbouring buffers, or .glb).
class GltfReader {
 public:
  /// Reads `path` into `out`; false with `error` set (the file, the JSON pointer of the place in
  /// its glTF JSON, and one line naming what is wrong) when the file is missing, is not glTF, or
  /// uses what the engine does not draw or play (skins, morph weights, cubic-spline keys,
  /// non-triangle primitives, sparse or non-float data).
  static bool Read(const std::string& path, ModelAsset& out, LoadError& error);
};

}  // namespace kel
