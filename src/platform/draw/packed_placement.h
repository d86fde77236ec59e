#pragma once
// A model matrix in 32 bytes, as the vertex shaders read it from the placement texture: the
// translation as three floats, the 3 x 3 part as nine signed 16-bit multiples of a shared step
// (a power of two: 1/32768 of the smallest power of two above the largest entry), so each entry
// is within a part in 32768 of the largest and entries made of powers of two (plain placements,
// quarter turns, whole and halved scales) come back exactly. Two thirds of the bytes of three float
// rows, for the slots of moving things that go up every frame.

#include <glm/ext/vector_uint4.hpp>
#include <glm/mat4x4.hpp>

namespace kel {

/// Packs the affine part of `model` (its last row is taken to be 0, 0, 0, 1) into two texels.
void PackPlacement(const glm::mat4& model, glm::uvec4 out[2]);
/// What the shaders make of two packed texels (the same arithmetic, for tests and tools).
glm::mat4 UnpackPlacement(const glm::uvec4 in[2]);

}  // namespace kel
