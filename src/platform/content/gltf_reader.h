#pragma once
#include <string>

#include "platform/content/model.h"
#include "platform/scene/load_error.h"

namespace kel {

class ContentRoots;

/// Reads glTF 2.0 models (.gltf with embedded or neighbouring buffers, or .glb).
class GltfReader {
 public:
  /// Reads `path` into `out`; false with `error` set (the file, the JSON pointer of the place in
  /// its glTF JSON, and one line naming what is wrong) when the file is missing, is not glTF, or
  /// uses what the engine does not draw or play (skins, morph weights, cubic-spline keys,
  /// non-triangle primitives, sparse or non-float data). Every file the model names (a buffer's
  /// or an image's uri) must be a regular file inside `roots` (null: the model's own folder) of
  /// at most limits::kMaxModelFileBytes, like the model file itself; any other is refused without
  /// being opened. Never throws.
  static bool Read(const std::string& path, ModelAsset& out, LoadError& error, const ContentRoots* roots = nullptr);
};

}  // namespace kel
