#pragma once
// Inside the navigation folder only: the navigation library's objects behind Navigation.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/navigation/nav_settings.h"

namespace kel {

/// A mesh with its query and the crowd that walks on it. The mesh may be shared with the world
/// it replaces (the same geometry built again gives the same mesh).
struct NavWorld {
  std::shared_ptr<dtNavMesh> mesh;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  float max_agent_radius = 0.0f;
  uint64_t key = 0;  // of the geometry and settings the mesh was built from
  // Navigation::Reach: the polygons reachable from one start polygon, kept for the next question.
  mutable dtPolyRef reach_start = 0;
  mutable std::unordered_set<dtPolyRef> reach_set;

  NavWorld() = default;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;
  ~NavWorld() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
};

/// Poly flag of walkable ground; the crowd's default filter takes every flag.
inline constexpr unsigned short kPolyWalk = 1;
/// Half size of the box searched for the mesh point nearest to a position.
inline constexpr float kNearestExtents[3] = {2.0f, 4.0f, 2.0f};

/// Owns a mesh made by the library (freed by it).
std::shared_ptr<dtNavMesh> OwnNavMesh(dtNavMesh* mesh);

/// Makes the query and the crowd on `mesh` (built from the geometry of `key`) into `out`; false
/// with `error` set when the library refuses.
bool StartNavWorld(std::shared_ptr<dtNavMesh> mesh, uint64_t key, const NavSettings& settings, NavWorld& out,
                   std::string& error);

}  // namespace kel
