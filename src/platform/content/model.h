#pragma once
// A model read from a file: named nodes in a tree, their meshes with a colour each, and clips.
// Placing it in a scene turns nodes into objects (see ModelBuilder); the meshes and clips stay
// shared by every placement.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/motion/animation_clip.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/debug_draw.h"

namespace kel {

/// One mesh of a model with the colour it is drawn in.
struct ModelPart {
  std::shared_ptr<Mesh> mesh;
  /// Display colour (the file's linear base colour converted for the screen).
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

/// One node: an object of the placed model.
struct ModelNode {
  std::string name;
  /// Index of the parent node, or -1 for a node right below the model's root. Parents come first.
  int parent = -1;
  Vec3 position{0.0f};
  Quat rotation = Identity();
  Vec3 scale{1.0f};
  /// False when the file marks the node hidden (extras "active": false).
  bool active = true;
  /// Indices into ModelAsset::parts: one part sits on the node's object; several sit on children
  /// named "part0", "part1", ...
  std::vector<int> parts;
};

/// Everything a model file holds that the game uses.
struct ModelAsset {
  /// The file's name with its extension ("worker.gltf"): the first half of every clip name.
  std::string file_name;
  std::vector<ModelNode> nodes;
  std::vector<ModelPart> parts;
  /// Clips named "file#clip"; their channels target paths of node names below the root.
  std::vector<std::shared_ptr<const AnimationClip>> clips;
};

}  // namespace kel
