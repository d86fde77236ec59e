// Ray casts on the real collision library: closest and all hits, layer masks, triggers, meshes,
// and colliders that follow their objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene.h"

namespace kel {
namespace {

// Builds horizontal slabs, casts rays into them and compares what was hit by object name. Slab
// puts a box into the scene, RaycastAll fills the shared hits list, and Names reads that list back
// in hit order, so a comparison checks order as well as content. GoogleTest makes a new fixture
// for each test, so no collider or hit carries over.
class PhysicsRays : public ::testing::Test {
 protected:
  Scene scene;
  // The scene has to be declared before this reference: members are initialised in declaration
  // order, and this one calls into the scene.
  Physics& physics = scene.System<Physics>();
  std::vector<RaycastHit> hits;

  /// A flat box slab of 4 x 0.2 x 4 whose top is at `top`.
  BoxCollider* Slab(const std::string& name, float top, int layer, bool trigger = false) {
    SceneObject* o = scene.CreateObject(name);
    o->SetLayer(layer);
    // The box is centred on its object, so half the 0.2 thickness comes off: a top of 4 puts the
    // centre at 3.9.
    o->transform().SetPosition(Vec3(0, top - 0.1f, 0));
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(4, 0.2f, 4);
    box->SetIsTrigger(trigger);
    // Comes after the last write to size, which is a plain field: assigning it tells the collider
    // nothing.
    box->Refresh();
    return box;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.collider->Owner().Name());
    return names;
  }
};

TEST_F(PhysicsRays, AllHitsReportEverySurfaceUnderAPointNearestFirstWithinTheMask) {
  Slab("Low", 0.0f, 0);
  Slab("Mid", 2.0f, 8);
  Slab("High", 4.0f, 0);
  Slab("Zone", 3.0f, 0, true);
  struct Case {
    const char* name;
    uint32_t mask;
    QueryTriggers triggers;
    // Measured from the ray's start at y = 10: a limit of 8.5 ends at y = 1.5, past High (6 away)
    // and Mid (8) but short of Low (10).
    float max_distance;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"all layers, unlimited", kAllLayers, QueryTriggers::ignore, kInfinity, {"High", "Mid", "Low"}},
      {"layer 8 only", 1u << 8, QueryTriggers::ignore, kInfinity, {"Mid"}},
      {"layer 0 only", 1u << 0, QueryTriggers::ignore, kInfinity, {"High", "Low"}},
      {"a layer with nothing", 1u << 5, QueryTriggers::ignore, kInfinity, {}},
      {"triggers asked for", kAllLayers, QueryTriggers::collide, kInfinity, {"High", "Zone", "Mid", "Low"}},
      {"limited length", kAllLayers, QueryTriggers::ignore, 8.5f, {"High", "Mid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction has length 3, yet max_distance counts world units: if it were scaled by that
    // length, 8.5 would reach 25.5 units down and Low would turn up in the limited case.
    EXPECT_EQ(physics.RaycastAll(Vec3(0.5f, 10, -0.25f), Vec3(0, -3, 0), hits, c.max_distance, c.mask, c.triggers),
              c.expected.size());
    EXPECT_EQ(Names(), c.expected);
  }
  physics.RaycastAll(Vec3(0.5f, 10, -0.25f), Vec3(0, -1, 0), hits);
  ASSERT_EQ(hits.size(), 3u);
  for (size_t i = 0; i < hits.size(); ++i) {
    const float top = 4.0f - 2.0f * static_cast<float>(i);
    EXPECT_NEAR(hits[i].distance, 10.0f - top, 1e-3f);
    EXPECT_NEAR(hits[i].point.y, top, 1e-3f);
    EXPECT_NEAR(hits[i].point.x, 0.5f, 1e-5f);
    EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-4f);
  }
}

TEST_F(PhysicsRays, ClosestHitTakesTheNearestSurfaceOnTheMask) {
  Slab("Low", 0.0f, 3);
  Slab("High", 4.0f, 0);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->Owner().Name(), "High");
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
  // High still lies above Low on the same line. A layer outside the mask must not block the ray,
  // so Low is now the closest hit.
  ASSERT_TRUE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, kInfinity, 1u << 3));
  EXPECT_EQ(hit.collider->Owner().Name(), "Low");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 5.0f));
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, 1, 0), hit));
  // A zero direction gives no line to follow and counts as a miss.
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, 0, 0), hit));
  // Far outside the colliders the unlimited ray still finds them, with full precision.
  ASSERT_TRUE(physics.Raycast(Vec3(0, 5000, 0), Vec3(0, -1, 0), hit));
  // 5000 - 4 = 4996. Floats near 5000 are about 0.0005 apart, which a tolerance of 0.01 leaves
  // room for.
  EXPECT_NEAR(hit.distance, 4996.0f, 1e-2f);
}

TEST_F(PhysicsRays, HiddenAndDisabledCollidersAreNotHit) {
  auto* low = Slab("Low", 0.0f, 0);
  auto* high = Slab("High", 4.0f, 0);
  // One collider goes out through its object, the other through its own switch. No frame runs
  // before the query, so both changes must count at once.
  high->Owner().SetActive(false);
  low->SetEnabled(false);
  EXPECT_EQ(physics.RaycastAll(Vec3(0, 10, 0), Vec3(0, -1, 0), hits), 0u);
  high->Owner().SetActive(true);
  low->SetEnabled(true);
  EXPECT_EQ(physics.RaycastAll(Vec3(0, 10, 0), Vec3(0, -1, 0), hits), 2u);
}

// No frame runs in this test: each transform change has to be visible to the very next ray.
TEST_F(PhysicsRays, CollidersFollowTheirObjectsPositionRotationAndScale) {
  SceneObject* parent = scene.CreateObject("Parent");
  SceneObject* o = scene.CreateObject("Post", parent);
  auto* box = o->AddComponent<BoxCollider>();
  box->size = Vec3(1, 4, 1);  // a tall post, top at y = 2
  box->center = Vec3(0, 1, 0);  // top at y = 3
  box->Refresh();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
  parent->transform().SetPosition(Vec3(5, 0, 0));  // moving a parent moves the collider
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
  ASSERT_TRUE(physics.Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
  o->transform().SetLocalScale(Vec3(1, 2, 1));  // top at (1 + 2) * 2 = 6
  ASSERT_TRUE(physics.Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);
  // A quarter turn about z carries local +y to -x: the top at 6 lands at x = 5 - 6 = -1, and the
  // bottom at (1 - 2) * 2 = -2 lands at x = 7. The ray at y = 0.2 runs within the half width of
  // 0.5.
  o->transform().SetLocalEuler(Vec3(0, 0, 90));  // lying along x, its top face now faces -x
  ASSERT_TRUE(physics.Raycast(Vec3(-10, 0.2f, 0), Vec3(1, 0, 0), hit));
  EXPECT_NEAR(hit.point.x, 5.0f - 6.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

TEST_F(PhysicsRays, MeshColliderGivesOneHitPerColliderEvenThroughASharedVertex) {
  SceneObject* o = scene.CreateObject("Ground");
  // The mesh must be in place before the MeshCollider is added, since the collider takes its
  // triangles from it.
  o->AddComponent<MeshHolder>()->SetSharedMesh(Mesh::Plane(4, 4, 4, 4, false));
  o->transform().SetPosition(Vec3(0, 1, 0));
  o->AddComponent<MeshCollider>();
  Slab("Below", -1.0f, 0);
  // (0, 0) is a vertex shared by six triangles of the grid.
  EXPECT_EQ(physics.RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), hits), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ground", "Below"}));
  EXPECT_NEAR(hits[0].point.y, 1.0f, 1e-4f);
  // The mesh's triangles are taken when the collider is enabled, not while the mesh changes.
  auto mesh = o->GetComponent<MeshHolder>()->SharedMesh();
  std::vector<Vec3> raised = mesh->Vertices();
  // Local height 2 on an object at y = 1 gives a world height of 3, which rays see only after
  // Rebuild.
  for (Vec3& v : raised) v.y = 2.0f;
  mesh->SetVertices(raised);
  physics.RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), hits);
  EXPECT_NEAR(hits[0].point.y, 1.0f, 1e-4f);
  o->GetComponent<MeshCollider>()->Rebuild();
  physics.RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), hits);
  EXPECT_NEAR(hits[0].point.y, 3.0f, 1e-4f);
}

TEST_F(PhysicsRays, SphereAndCapsuleSizes) {
  SceneObject* s = scene.CreateObject("Ball");
  s->AddComponent<SphereCollider>()->radius = 1.5f;
  s->GetComponent<SphereCollider>()->Refresh();
  SceneObject* c = scene.CreateObject("Pill");
  c->transform().SetPosition(Vec3(10, 0, 0));
  auto* capsule = c->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 3.0f;  // caps included: the top is 1.5 above the centre
  capsule->Refresh();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  ASSERT_TRUE(physics.Raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), hit));
  // Half of height 3. Were the caps added on top of the height, this would be 1.5 + 0.5 = 2.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  ASSERT_TRUE(physics.Raycast(Vec3(10, 0, -10), Vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.point.z, -0.5f, 5e-3f);  // rays against round shapes are iterative
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

TEST(PhysicsSceneFile, CollidersLoadWithTheirSettingsAndAMeshColliderNeedsAMesh) {
  {
    Scene scene;
    LoadError error;
    ASSERT_TRUE(SceneLoader::LoadText(scene, R"({"objects": [
        {"name": "Crate", "layer": 4, "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1, 0]}]},
        {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 3, "is_trigger": true}]}]})",
                                      "level.json", ".", error))
        << error.ToString();
    RaycastHit hit;
    ASSERT_TRUE(scene.System<Physics>().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Crate");  // the trigger sphere is passed by
    // Position 1, plus center offset 1, plus half of size 2.
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    EXPECT_EQ(hit.collider->Layer(), 4);
  }
  Scene scene;
  LoadError error;
  EXPECT_FALSE(SceneLoader::LoadText(scene, R"({"objects": [{"name": "Rock", "components": [{"type": "MeshCollider"}]}]})",
                                     "level.json", ".", error));
  // The pointer leads to the component that failed, by index: first object, first component.
  EXPECT_EQ(error.pointer, "/objects/0/components/0");
  EXPECT_NE(error.message.find("MeshHolder"), std::string::npos) << error.ToString();
}

}  // namespace
}  // namespace kel
