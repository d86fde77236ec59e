// The polygon work zone: the winding-number test, the zone found at start, and the ray tool
// that lowers it, in real scenes with a real collider under the ray.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "prototype/checking_point_inside_polygon.h"
#include "prototype/draw.h"
#include "prototype/draw3.h"
#include "prototype/ray.h"
#include "prototype/test.h"
#include "prototype/test2.h"
#include "support/log_capture.h"

namespace {

using kel::Vec3;


std::vector<int32_t> Inside(const std::vector<Vec3>& polygon, const std::vector<Vec3>& points) {
  kel::Scene scene;
  auto* tester = scene.CreateObject("Tester")->AddComponent<CheckingPointInsidePolygon>();
  return tester->GetIndexesPointsInsidePolygon(polygon, points);
}

TEST(PointInsidePolygon, SquareEdgesAndCornersFollowTheHalfOpenRuleAfterTheYNegation) {
  // After y -> -y the square spans y' in [-2, 0]: its y = 2 side is the lower side in y', whose
  // points count; its y = 0 side does not. Likewise its x = 0 side counts and its x = 2 side not.
  struct Point {
    Vec3 p;
    bool inside;
  };
  const Point points[] = {
      {{1, 1, 0}, true},    {{3, 1, 0}, false},  {{1, -1, 0}, false}, {{1, 2, 0}, true},
      {{1, 0, 0}, false},   {{0, 1, 0}, true},   {{2, 1, 0}, false},  {{0, 2, 0}, true},
      {{2, 2, 0}, false},   {{0, 0, 0}, false},  {{2, 0, 0}, false},  {{1, 1, 50}, true},  // z is ignored
  };
  std::vector<Vec3> all;
  std::vector<int32_t> expected;
  for (size_t i = 0; i < std::size(points); ++i) {
    all.push_back(points[i].p);
    if (points[i].inside) expected.push_back(static_cast<int32_t>(i));
  }
  const std::vector<Vec3> counter_clockwise = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const std::vector<Vec3> clockwise = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
  EXPECT_EQ(Inside(counter_clockwise, all), expected);
  EXPECT_EQ(Inside(clockwise, all), expected);
}

TEST(PointInsidePolygon, NonConvexAndSelfCrossingPolygonsUseTheWindingNumber) {
  // An L shape, and a pentagram whose middle is wound twice (so it is inside).
  const std::vector<Vec3> l_shape = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  EXPECT_EQ(Inside(l_shape, {{0.5f, 2.5f, 0}, {2.5f, 2.5f, 0}, {2.5f, 0.5f, 0}}), (std::vector<int32_t>{0, 2}));
  const std::vector<Vec3> star = {{0, 3, 0}, {1.76f, -2.43f, 0}, {-2.85f, 0.93f, 0}, {2.85f, 0.93f, 0},
                                  {-1.76f, -2.43f, 0}};
  EXPECT_EQ(Inside(star, {{0, 0, 0}, {0, 2, 0}, {0, -2.8f, 0}}), (std::vector<int32_t>{0, 1}));
}

TEST(PointInsidePolygon, AnEmptyPolygonHoldsNothingAndLaterCallsJoinTheList) {
  kel::Scene scene;
  auto* tester = scene.CreateObject("Tester")->AddComponent<CheckingPointInsidePolygon>();
  EXPECT_FALSE(tester->Contains(0, 0));
  const std::vector<Vec3> points = {{1, 1, 0}, {5, 1, 0}};
  EXPECT_TRUE(tester->GetIndexesPointsInsidePolygon({}, points).empty());
  const std::vector<Vec3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  EXPECT_EQ(tester->GetIndexesPointsInsidePolygon(square, points), (std::vector<int32_t>{0}));
  // A second call tests against the old corners too, even when it brings none of its own.
  EXPECT_EQ(tester->GetIndexesPointsInsidePolygon({}, points), (std::vector<int32_t>{0}));
  const std::vector<Vec3> far_square = {{4, 0, 0}, {6, 0, 0}, {6, 2, 0}, {4, 2, 0}};
  tester->GetIndexesPointsInsidePolygon(far_square, points);
  ASSERT_EQ(tester->polygonPoints.size(), 8u);
  EXPECT_EQ(tester->polygonPoints[4], kel::Vec2(4, 0));  // y negated; 0 stays 0
  EXPECT_EQ(tester->polygonPoints[6], kel::Vec2(6, -2));
}

TEST(PointInsidePolygon, IsLeftSignsTheSideOfTheDirectedEdge) {
  EXPECT_GT(CheckingPointInsidePolygon::isLeft(0, 0, 1, 0, 0.5f, 1), 0.0f);
  EXPECT_LT(CheckingPointInsidePolygon::isLeft(0, 0, 1, 0, 0.5f, -1), 0.0f);
  EXPECT_EQ(CheckingPointInsidePolygon::isLeft(0, 0, 1, 0, 7, 0), 0.0f);
  EXPECT_FLOAT_EQ(CheckingPointInsidePolygon::isLeft(1, 2, 4, 6, 0, 5), 3 * 3 - 4 * -1);
}

/// The surface: a 4 x 4 plane of 5 x 5 vertices in the target's local x-y plane, turned so its
/// local z is world up; a thin box collider on layer 8 under it; a square of markers at +-1.5
/// (the 3 x 3 middle vertices are inside); a ray tool 3 above the middle.
class WorkZone : public ::testing::Test {
 protected:
  kel::Scene scene;
  test::LogCapture log;
  kel::SceneObject* surface = nullptr;
  std::shared_ptr<kel::Mesh> mesh;
  Draw* draw = nullptr;
  Ray* ray = nullptr;

  void SetUp() override {
    surface = scene.CreateObject("Surface");
    surface->SetLayer(8);
    surface->transform().SetLocalEuler(Vec3(-90, 0, 0));
    mesh = kel::Mesh::Plane(4, 4, 4, 4, true);
    surface->AddComponent<kel::MeshHolder>()->SetSharedMesh(mesh);
    auto* box = surface->AddComponent<kel::BoxCollider>();
    box->size = Vec3(4, 4, 0.1f);
    box->Refresh();
    auto* tester = scene.CreateObject("Tester")->AddComponent<CheckingPointInsidePolygon>();
    draw = scene.CreateObject("Zone")->AddComponent<Draw>();
    draw->checkingPointInsidePolygon = tester;
    draw->target = &surface->transform();
    draw->r = 1.0f;
    draw->h = 0.2f;
    draw->h2 = -0.5f;
    for (const Vec3& corner : {Vec3(-1.5f, 0, -1.5f), Vec3(1.5f, 0, -1.5f), Vec3(1.5f, 0, 1.5f), Vec3(-1.5f, 0, 1.5f)}) {
      kel::SceneObject* marker = scene.CreateObject("Corner");
      marker->transform().SetPosition(corner);
      draw->polygonPointsTransform.emplace_back(&marker->transform());
    }
    kel::SceneObject* tool = scene.CreateObject("Tool");
    tool->transform().SetPosition(Vec3(0, 3, 0));
    ray = tool->AddComponent<Ray>();
    ray->layerNumber = 8;
    ray->draw = draw;
  }
  /// Local (x, y) of the lowered vertices.
  std::vector<kel::Vec2> Lowered() const {
    std::vector<kel::Vec2> out;
    for (const Vec3& v : mesh->Vertices()) {
      if (v.z == draw->h2) out.emplace_back(v.x, v.y);
    }
    return out;
  }
  void PhysicsFrame() { scene.Frame(kel::Scene::kPhysicsStep); }
};

TEST_F(WorkZone, StartSetsTheHeightFindsTheZoneAndLogsItsCount) {
  PhysicsFrame();
  EXPECT_EQ(std::ranges::count(log.Texts(), "9count work zone"), 1);
  EXPECT_EQ(draw->indexesArea, (std::vector<int32_t>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
  EXPECT_EQ(draw->cMesh->name, "clone");
  EXPECT_EQ(draw->originalVertex[0].z, 0.0f);
  for (const Vec3& n : mesh->Normals()) EXPECT_NEAR(n.z, 1.0f, 1e-5f);
  size_t raised = 0;
  for (const Vec3& v : mesh->Vertices()) raised += v.z == 0.2f ? 1 : 0;
  EXPECT_EQ(raised, 24u);  // all but the one the ray lowered in the same step
}

TEST_F(WorkZone, TheRayLowersZoneVerticesStrictlyWithinTheRadius) {
  struct Case {
    float r;
    size_t lowered;
  };
  // The neighbours of the middle vertex lie exactly 1 away, the diagonal ones about 1.414.
  for (const Case c : {Case{1.0f, 1}, Case{1.001f, 5}, Case{1.5f, 9}, Case{9.0f, 9}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.r);
    draw->r = c.r;
    PhysicsFrame();
    EXPECT_EQ(Lowered().size(), c.lowered);
    for (const kel::Vec2& v : Lowered()) EXPECT_LT(glm::length(v), c.r);
    // Reset for the next case: every vertex back to h.
    std::vector<Vec3> flat = mesh->Vertices();
    for (Vec3& v : flat) v.z = draw->h;
    mesh->SetVertices(flat);
    draw->vertex = flat;
  }
}

TEST_F(WorkZone, TheRayDrawsAYellowLineToTheHitAndAWhiteOneWhenItMisses) {
  PhysicsFrame();
  ASSERT_EQ(scene.Debug().Lines().size(), 1u);
  const kel::DebugLine hit = scene.Debug().Lines()[0];
  EXPECT_EQ(hit.color, (kel::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
  EXPECT_EQ(hit.from, Vec3(0, 3, 0));
  EXPECT_NEAR(hit.to.y, 0.05f, 1e-3f);  // the top of the collider

  ray->layerNumber = 5;  // nothing lies on layer 5
  const uint64_t version = mesh->Version();
  for (int i = 0; i < 3; ++i) {
    PhysicsFrame();
    ASSERT_EQ(scene.Debug().Lines().size(), 1u);
    const kel::DebugLine miss = scene.Debug().Lines()[0];
    EXPECT_EQ(miss.color, (kel::Color{1, 1, 1, 1}));
    EXPECT_NEAR(glm::length(miss.to - miss.from), 1000.0f, 1e-2f);
  }
  EXPECT_EQ(mesh->Version(), version);
}

TEST_F(WorkZone, DestroyingTheZoneLowersTheWholeMesh) {
  PhysicsFrame();
  scene.Destroy(&draw->Owner());
  PhysicsFrame();
  for (const Vec3& v : mesh->Vertices()) EXPECT_EQ(v.z, -0.5f);
}

TEST_F(WorkZone, AnEmptyPolygonGivesAnEmptyZone) {
  draw->polygonPointsTransform.clear();
  PhysicsFrame();
  EXPECT_EQ(std::ranges::count(log.Texts(), "0count work zone"), 1);
  EXPECT_TRUE(Lowered().empty());
}

TEST(WorkZoneHelpers, TestHidesRenderersDraw3RevealsLayerSevenAndTest2LogsTheInsidePoints) {
  kel::Scene scene;
  test::LogCapture log;
  // Hidden props: a parent with Test, a layer 7 child with a trigger and a renderer, and a layer
  // 0 one.
  kel::SceneObject* props = scene.CreateObject("Props");
  props->AddComponent<::Test>();
  kel::SceneObject* seven = scene.CreateObject("Seven", props);
  seven->SetLayer(7);
  seven->transform().SetPosition(Vec3(5, 0, 0));
  seven->AddComponent<kel::MeshRenderer>();
  seven->AddComponent<kel::SphereCollider>()->SetIsTrigger(true);
  kel::SceneObject* zero = scene.CreateObject("Zero", props);
  zero->transform().SetPosition(Vec3(-5, 0, 0));
  zero->AddComponent<kel::MeshRenderer>();
  zero->AddComponent<kel::SphereCollider>()->SetIsTrigger(true);
  kel::SceneObject* finder = scene.CreateObject("Finder");
  finder->AddComponent<kel::SphereCollider>();
  finder->AddComponent<Draw3>();
  scene.Frame(kel::Scene::kPhysicsStep);
  EXPECT_FALSE(seven->GetComponent<kel::MeshRenderer>()->visible);
  EXPECT_FALSE(zero->GetComponent<kel::MeshRenderer>()->visible);
  finder->transform().SetPosition(Vec3(5, 0, 0));
  scene.Frame(kel::Scene::kPhysicsStep);
  finder->transform().SetPosition(Vec3(-5, 0, 0));
  scene.Frame(kel::Scene::kPhysicsStep);
  EXPECT_TRUE(seven->GetComponent<kel::MeshRenderer>()->visible);
  EXPECT_FALSE(zero->GetComponent<kel::MeshRenderer>()->visible);

  // "del col" takes every collider below the props at once.
  props->GetComponent<::Test>()->Test2();
  EXPECT_EQ(seven->GetComponent<kel::Collider>(), nullptr);
  EXPECT_EQ(zero->GetComponent<kel::Collider>(), nullptr);

  auto* tester = scene.CreateObject("Tester")->AddComponent<CheckingPointInsidePolygon>();
  auto* test2 = scene.CreateObject("Test2")->AddComponent<::Test2>();
  test2->checkingPoint = tester;
  for (const Vec3& corner : {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 2, 0), Vec3(0, 2, 0)}) {
    kel::SceneObject* o = scene.CreateObject("Corner");
    o->transform().SetPosition(corner);
    test2->polygonPointsTransform.emplace_back(&o->transform());
  }
  for (const Vec3& p : {Vec3(5, 5, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0), Vec3(1.5f, 0.5f, 9)}) {
    kel::SceneObject* o = scene.CreateObject("Point");
    o->transform().SetPosition(p);
    test2->pointsTransform.emplace_back(&o->transform());
  }
  log.Clear();
  scene.Frame(1 / 60.f);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"start:", "1", "3", "end"}));
}

}  // namespace
