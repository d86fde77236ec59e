#pragma once
// Inside the navigation folder only: the navigation library's objects behind Navigation.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>

#include "platform/navigation/nav_settings.h"

namespace kel {

class Scene;

struct NavWorld {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  float max_agent_radius = 0.0f;

  NavWorld() = default;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;
  ~NavWorld() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

/// Poly flag of walkable ground; the crowd's default filter takes every flag.
inline constexpr unsigned short kPolyWalk = 1;
/// Half size of the box searched for the mesh point nearest to a position.
inline constexpr float kNearestExtents[3] = {2.0f, 4.0f, 2.0f};

/// Builds the mesh, its query and the crowd from the scene's marked geometry; false with `error`.
/// Builds the navigation mesh from the scene's shown walkable and obstacle objects, or, with
/// `staged`, from the objects below that (hidden) loading root that will be shown once it begins.
bool BuildNavWorld(Scene& scene, const NavSettings& settings, NavWorld& out, std::string& error,
                   const SceneObject* staged = nullptr);

}  // namespace kel
