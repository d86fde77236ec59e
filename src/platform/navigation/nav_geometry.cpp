#include "platform/navigation/nav_geometry.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "platform/navigation/nav_hash.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/physics/box_collider.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

namespace {

/// The version of the meshes this build makes from a geometry: raise it whenever the build
/// changes its output for the same geometry and settings.
constexpr uint32_t kNavBuildVersion = 1;

NavFootprint HullOf(const float* verts, size_t count) {
  std::vector<Vec2> p;
  NavFootprint f;
  f.ymin = f.ymax = verts[1];
  for (size_t i = 0; i < count; ++i) {
    p.emplace_back(verts[3 * i], verts[3 * i + 2]);
    f.ymin = std::min(f.ymin, verts[3 * i + 1]);
    f.ymax = std::max(f.ymax, verts[3 * i + 1]);
  }
  std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  if (k > 1) --k;  // the last point repeats the first
  for (size_t i = 0; i < k; ++i) f.hull.insert(f.hull.end(), {h[i].x, f.ymin, h[i].y});
  return f;
}

/// The box of the last box collider met: a street's colliders come in few sizes, in runs.
struct BoxCache {
  Vec3 size{0.0f};
  std::shared_ptr<Mesh> mesh;
  const Mesh& Of(const Vec3& wanted) {
    if (!mesh || wanted != size) {
      mesh = Mesh::Box(wanted);
      size = wanted;
    }
    return *mesh;
  }
};

/// Appends the object's mesh (or box collider) in world coordinates; false when it has neither.
bool AddObject(const SceneObject& o, bool walkable, NavGeometry& g, BoxCache& boxes) {
  const Mesh* mesh = nullptr;
  glm::mat4 m = o.transform().LocalToWorld();
  if (auto* holder = o.GetComponent<MeshHolder>()) mesh = holder->SharedMesh().get();
  if (!mesh || mesh->Triangles().empty()) {
    if (auto* collider = o.GetComponent<BoxCollider>()) {
      mesh = &boxes.Of(collider->size);
      m = m * glm::translate(glm::mat4(1.0f), collider->center);
    }
  }
  if (!mesh || mesh->Triangles().empty()) return false;
  const int base = static_cast<int>(g.verts.size() / 3);
  for (const Vec3& v : mesh->Vertices()) {
    const glm::vec4 w = m * glm::vec4(v, 1.0f);
    g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
  }
  const auto count = static_cast<int>(mesh->Vertices().size());
  const auto& t = mesh->Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    if (t[i] < 0 || t[i] >= count || t[i + 1] < 0 || t[i + 1] >= count || t[i + 2] < 0 || t[i + 2] >= count) continue;
    g.tris.insert(g.tris.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    if (walkable) ++g.walkable_tris;
  }
  return true;
}

/// The markers on `o` and below it whose objects are shown or will be (`o` itself and every
/// object between: active), in hierarchy order. One walk for both kinds: a long street has
/// tens of thousands of objects. The markers are final, so a registered component matches by its
/// type alone; only one the registry does not know is asked with a cast.
struct MarkerWalk {
  const ComponentType* walkable_type = Registry::Instance().Find(std::type_index(typeid(NavWalkable)));
  const ComponentType* obstacle_type = Registry::Instance().Find(std::type_index(typeid(NavObstacle)));
  std::vector<NavWalkable*>& walkables;
  std::vector<NavObstacle*>& obstacles;

  void Visit(const SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      Component* c = o.ComponentAt(i);
      const ComponentType* type = c->Type();
      if (type == nullptr) {
        if (auto* w = dynamic_cast<NavWalkable*>(c)) walkables.push_back(w);
        if (auto* b = dynamic_cast<NavObstacle*>(c)) obstacles.push_back(b);
      } else if (type == walkable_type) {
        walkables.push_back(static_cast<NavWalkable*>(c));
      } else if (type == obstacle_type) {
        obstacles.push_back(static_cast<NavObstacle*>(c));
      }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
      const SceneObject& child = *o.Child(i);
      if (child.ActiveSelf()) Visit(child);
    }
  }
};

}  // namespace

std::string NavNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

uint64_t NavGeometry::Key(const NavSettings& s) const {
  NavHash h;
  h.Value(kNavBuildVersion);
  h.Value(static_cast<uint32_t>(DT_NAVMESH_VERSION));
  for (const float f : {s.cell_size, s.cell_height, s.agent_height, s.agent_radius, s.agent_max_climb,
                        s.agent_max_slope, s.edge_max_len, s.edge_max_error, s.detail_sample_dist,
                        s.detail_sample_max_error})
    h.Value(f);
  for (const int32_t i : {s.region_min_size, s.region_merge_size, s.verts_per_poly}) h.Value(i);
  h.Value(static_cast<uint64_t>(verts.size()));
  h.Bytes(verts.data(), verts.size() * sizeof(float));
  h.Value(static_cast<uint64_t>(tris.size()));
  h.Bytes(tris.data(), tris.size() * sizeof(int));
  h.Value(static_cast<uint64_t>(walkable_tris));
  h.Value(static_cast<uint64_t>(footprints.size()));
  for (const NavFootprint& f : footprints) {
    h.Value(static_cast<uint64_t>(f.hull.size()));
    h.Bytes(f.hull.data(), f.hull.size() * sizeof(float));
    h.Value(f.ymin);
    h.Value(f.ymax);
  }
  return h.Result();
}

bool GatherNavGeometry(Scene& scene, NavGeometry& g, std::string& error, const SceneObject* staged) {
  // Walkable triangles first (the build marks their areas by slope), then the obstacles'.
  g = NavGeometry{};
  std::vector<NavWalkable*> walkables;
  std::vector<NavObstacle*> obstacles;
  MarkerWalk walk{.walkables = walkables, .obstacles = obstacles};
  if (staged != nullptr) {
    // The staging object is hidden itself; what is active below it will be shown.
    for (size_t i = 0; i < staged->ChildCount(); ++i) {
      if (staged->Child(i)->ActiveSelf()) walk.Visit(*staged->Child(i));
    }
  } else {
    for (size_t i = 0; i < scene.RootCount(); ++i) {
      if (scene.Root(i)->ActiveSelf()) walk.Visit(*scene.Root(i));
    }
  }
  BoxCache boxes;
  for (NavWalkable* w : walkables) {
    if (w->Enabled()) AddObject(w->Owner(), true, g, boxes);
  }
  for (NavObstacle* o : obstacles) {
    const size_t first = g.verts.size();
    if (o->Enabled() && AddObject(o->Owner(), false, g, boxes)) {
      g.footprints.push_back(HullOf(g.verts.data() + first, (g.verts.size() - first) / 3));
    }
  }
  if (g.walkable_tris == 0) {
    error =
        "navigation: the level has no walkable geometry (mark the ground with a NavWalkable on an object with a "
        "MeshHolder or a BoxCollider); navigation agents stay where they are";
    return false;
  }
  return true;
}

}  // namespace kel
