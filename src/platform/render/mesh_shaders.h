#pragma once
// The shaders of the mesh passes: lit meshes, shadow depth, and the sky behind them.

namespace kel::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace kel::shaders
