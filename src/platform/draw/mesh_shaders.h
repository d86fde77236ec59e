#pragma once
// The shaders of the mesh passes: lit meshes, shadow depth, and the sky behind them.

#include <cstdint>
#include <string>

namespace kel::shaders {

/// What a mesh's fragments sample: nothing (the colour alone), a file texture, or a paint
/// texture drawn with dirt where it is still unpainted.
enum class MeshKind : uint8_t { plain = 0, textured = 1, paint = 2 };
constexpr int kMeshKinds = 3;

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;  // the body, without its version line: see MeshFragment
/// The lit mesh fragment shader of one kind, ready to compile.
std::string MeshFragment(MeshKind kind);
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace kel::shaders
