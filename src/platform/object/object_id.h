#pragma once
#include <cstdint>

namespace kel {

/// Names one object of one scene: the scene's table (index and generation) and the object's slot
/// in it (index and generation). All zero is the empty id.
struct ObjectId {
  uint32_t slot = 0;  // 0 is never used: an empty id
  uint32_t generation = 0;
  uint32_t table = 0;  // 0 is never used either
  uint32_t table_generation = 0;
  bool operator==(const ObjectId&) const = default;
};

}  // namespace kel
