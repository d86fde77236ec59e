// Navigation on the real mesh builder and crowd: paths around obstacles, stopping, moving along
// the surface, levels without ground, and the scene file's navigation section.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/scene.h"
#include "support/log_capture.h"

namespace kel {
namespace {


// Small levels made of marked boxes are stepped at a fixed 1/60 s, and agents are judged by where
// they end up. The fixture helpers place the ground, obstacles and agents in one scene. The agent
// tests run at least one frame before giving the first order, then alternate orders with frames
// and read back position and remaining distance. Two tests query the navigation system directly:
// one builds the mesh by hand, the other loads settings from scene text.
class NavigationTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so no mesh or agent carries over between
  // them.
  Scene scene;

  // Marker decides the box's role in navigation. The position is the box's centre and size its
  // full extents, so y = 1 with height 2 spans 0 to 2.
  template <class Marker>
  SceneObject* Box(const char* name, const Vec3& pos, const Vec3& size) {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->size = size;
    o->AddComponent<Marker>();
    return o;
  }
  // No frame has run when this returns, so a test can still set fields such as stopping_distance
  // first.
  NavAgent* Agent(const Vec3& pos) {
    SceneObject* o = scene.CreateObject("Agent");
    o->transform().SetPosition(pos);
    return o->AddComponent<NavAgent>();
  }
  /// Ground 20 x 20 with its top at y = 0.
  void Ground() { Box<NavWalkable>("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }
};

TEST_F(NavigationTest, AgentGoesAroundAnObstacleAndStopsWithinStoppingDistance) {
  Ground();
  Box<NavObstacle>("Wall", Vec3(0, 1, 0), Vec3(1, 2, 8));  // x in [-0.5, 0.5], z in [-4, 4]
  NavAgent* agent = Agent(Vec3(-5, 0, 0));
  agent->stopping_distance = 0.5f;
  scene.Frame(1 / 60.f);
  ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 0)));
  scene.Frame(1 / 60.f);
  // Even hugging the wall's corners, the way round is about 6.02 + 1 + 6.02 = 13.04, so 11
  // separates a detour from a straight line.
  EXPECT_GT(agent->RemainingDistance(), 11.0f);  // straight is 10; around the wall is longer
  float widest = 0.0f;
  // The cap of 1200 frames, 20 simulated seconds, keeps a stuck agent from looping forever;
  // arrival itself is checked after the loop.
  for (int i = 0; i < 60 * 20 && agent->RemainingDistance() > agent->stopping_distance; ++i) {
    scene.Frame(1 / 60.f);
    const Vec3 p = agent->transform().Position();
    widest = std::max(widest, std::fabs(p.z));
    // Distance from the wall's footprint; the mesh keeps the radius, give or take a cell.
    const Vec2 out = glm::max(glm::abs(Vec2(p.x, p.z)) - Vec2(0.5f, 4.0f), Vec2(0.0f));
    // At (0, 4.6) the per-axis excess is (-0.5, 0.6), clamped to (0, 0.6), giving 0.6. Any point
    // inside the footprint gives 0.
    ASSERT_GT(glm::length(out), agent->radius - 0.2f) << "at frame " << i << ": " << p.x << ", " << p.z;
  }
  for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);  // it stays there
  const Vec3 p = agent->transform().Position();
  // The wall ends at z = 4 on both sides, so a larger sideways reach shows the agent passed around
  // an end.
  EXPECT_GT(widest, 4.0f);
  EXPECT_LE(agent->RemainingDistance(), agent->stopping_distance);
  EXPECT_LE(glm::length(Vec3(p.x, 0, p.z) - Vec3(5, 0, 0)), agent->stopping_distance + 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.25f);
  EXPECT_LT(glm::length(agent->Velocity()), 0.5f);
}

TEST_F(NavigationTest, FindPathTurnsRoundAnObstacleSnapsAGoalOffTheMeshAndFailsAcrossAGap) {
  Ground();
  Box<NavObstacle>("Wall", Vec3(0, 1, 0), Vec3(1, 2, 8));             // x in [-0.5, 0.5], z in [-4, 4]
  Box<NavWalkable>("Island", Vec3(0, -0.5f, 40), Vec3(6, 1, 6));       // ground of its own, not joined
  std::vector<Vec3> corners;
  ASSERT_TRUE(scene.System<Navigation>().EnsureMesh());
  Navigation& nav = scene.System<Navigation>();
  ASSERT_TRUE(nav.FindPath(Vec3(-5, 0, 0), Vec3(5, 0, 0), 2.0f, corners));
  ASSERT_GE(corners.size(), 2u);  // round an end of the wall, then the goal
  EXPECT_GT(std::fabs(corners.front().z), 4.0f);
  EXPECT_NEAR(corners.back().x, 5.0f, 0.3f);
  EXPECT_NEAR(corners.back().z, 0.0f, 0.3f);
  // A goal off the ground, 3 beyond its edge: found within a reach of 4, not of 2.
  ASSERT_TRUE(nav.FindPath(Vec3(-5, 0, 0), Vec3(-5, 0, 13), 4.0f, corners));
  EXPECT_GT(corners.back().z, 9.0f);  // the ground's edge, less the agents' radius
  EXPECT_LE(corners.back().z, 10.0f);
  EXPECT_FALSE(nav.FindPath(Vec3(-5, 0, 0), Vec3(-5, 0, 13), 2.0f, corners));
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(nav.FindPath(Vec3(-5, 0, 0), Vec3(0, 0, 40), 2.0f, corners));
  EXPECT_TRUE(corners.empty());
}

TEST_F(NavigationTest, StoppedAgentKeepsItsDestinationAndWaits) {
  Ground();
  NavAgent* agent = Agent(Vec3(-5, 0, 0));
  scene.Frame(1 / 60.f);
  agent->SetDestination(Vec3(5, 0, 0));
  // Stopping before the next frame means not even one step towards the destination is taken.
  agent->SetStopped(true);
  for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
  EXPECT_NEAR(agent->transform().Position().x, -5.0f, 1e-3f);
  agent->SetStopped(false);
  // Nobody sets the destination again: resuming must be enough to cover the 10 units within 6
  // seconds.
  for (int i = 0; i < 60 * 6; ++i) scene.Frame(1 / 60.f);
  EXPECT_NEAR(agent->transform().Position().x, 5.0f, 0.1f);
}

TEST_F(NavigationTest, AnArrivedAgentStoppedAndSentOnInOneTickWalksToItsNewDestination) {
  Ground();
  NavAgent* agent = Agent(Vec3(-5, 0, 0));
  agent->stopping_distance = 0.5f;
  scene.Frame(1 / 60.f);
  agent->SetDestination(Vec3(0, 0, 0));
  for (int i = 0; i < 60 * 4; ++i) scene.Frame(1 / 60.f);
  ASSERT_LE(agent->RemainingDistance(), 0.5f);
  // What a bot does on arrival: stop, head for the next point, walk on, all before the agents move.
  agent->SetStopped(true);
  // No frame runs between these three calls, so the new path has to replace the finished one
  // without a tick in between.
  agent->SetDestination(Vec3(0, 0, 6));
  agent->SetStopped(false);
  // The agent is within about 0.5 of the origin, so the new goal is at least roughly 5.5 away,
  // while a stale path would report 0.5 or less.
  EXPECT_GT(agent->RemainingDistance(), 5.0f) << "the old path's corners do not count for the new one";
  for (int i = 0; i < 60 * 4; ++i) scene.Frame(1 / 60.f);
  // The tolerance is the stopping distance of 0.5 plus 0.1 of slack.
  EXPECT_NEAR(agent->transform().Position().z, 6.0f, 0.6f);
}

TEST_F(NavigationTest, MoveFollowsTheSurfaceWithoutAPathAndStopsAtItsEdge) {
  Ground();
  NavAgent* agent = Agent(Vec3(0, 0, 0));
  scene.Frame(1 / 60.f);
  agent->Move(Vec3(1, 0, 2));
  // Position is read before another frame, so Move has to take effect at once.
  EXPECT_NEAR(agent->transform().Position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(agent->transform().Position().z, 2.0f, 1e-3f);
  scene.Frame(1 / 60.f);
  EXPECT_NEAR(agent->transform().Position().x, 1.0f, 1e-2f);  // the crowd leaves it there
  // Unhindered, thirty unit steps would reach x = 31; the surface's edge must hold the agent
  // without sliding it along z.
  for (int i = 0; i < 30; ++i) agent->Move(Vec3(1, 0, 0));
  // The mesh ends about one agent radius (rounded up to cells) inside the ground's edge at x = 10.
  EXPECT_GT(agent->transform().Position().x, 9.0f);
  EXPECT_LT(agent->transform().Position().x, 9.6f);
  EXPECT_NEAR(agent->transform().Position().z, 2.0f, 1e-3f);
}

TEST_F(NavigationTest, ALevelWithoutWalkableGeometrySaysSoOnceAndAgentsStayPut) {
  Box<NavObstacle>("Rock", Vec3(0, 0, 0), Vec3(1, 1, 1));
  test::LogCapture log;
  NavAgent* agent = Agent(Vec3(1, 2, 3));
  // Ten frames give a message repeated per frame the chance to show up in the count.
  for (int i = 0; i < 10; ++i) scene.Frame(1 / 60.f);
  EXPECT_FALSE(agent->SetDestination(Vec3(5, 0, 0)));
  agent->Move(Vec3(1, 0, 0));
  scene.Frame(1 / 60.f);
  EXPECT_EQ(log.Count("no walkable geometry"), 1u) << (log.Texts().empty() ? "" : log.Texts()[0]);
  // The comparison is exact: the agent must not be snapped, dropped or nudged, even at y = 2.
  EXPECT_EQ(agent->transform().Position(), Vec3(1, 2, 3));
  EXPECT_FALSE(scene.System<Navigation>().HasMesh());
}

TEST_F(NavigationTest, HiddenMarkersAreLeftOut) {
  SceneObject* ground = Box<NavWalkable>("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  ground->SetActive(false);
  test::LogCapture log;
  EXPECT_FALSE(scene.System<Navigation>().Build());
  ground->SetActive(true);
  // A failed build must not block a later one, and reactivating the ground counts without a frame
  // in between.
  EXPECT_TRUE(scene.System<Navigation>().Build());
  Vec3 on;
  // The query point lies 1 above the ground, inside the search distance of 2, and the result must
  // land on the surface.
  EXPECT_TRUE(scene.System<Navigation>().SamplePosition(Vec3(3, 1, 3), 2.0f, on));
  EXPECT_NEAR(on.y, 0.0f, 0.25f);
}

TEST(NavigationSection, SettingsComeFromTheSceneFileAndBadValuesNameTheirField) {
  struct Case {
    const char* section;
    const char* error_part;  // null: loads
  };
  // One section loads; the others cover out-of-range values, a wrong type, an unknown key and a
  // section that is not an object.
  const Case cases[] = {
      {R"({"cell_size": 0.3, "agent_radius": 0.4, "max_agents": 8})", nullptr},
      {R"({"cell_size": -1})", "cell_size"},
      {R"({"agent_max_slope": 95})", "agent_max_slope"},
      {R"({"verts_per_poly": 9})", "verts_per_poly"},
      {R"({"cell_height": "high"})", "cell_height"},
      {R"({"cell_sise": 0.2})", "cell_sise"},
      {R"([1, 2])", "expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // A fresh scene per case keeps one section's settings from reaching the next.
    Scene scene;
    LoadError error;
    const std::string text = std::string(R"({"objects": [], "navigation": )") + c.section + "}";
    const bool ok = SceneLoader::LoadText(scene, text, "level.json", ".", error);
    if (!c.error_part) {
      ASSERT_TRUE(ok) << error.ToString();
      const NavSettings& s = scene.System<Navigation>().Settings();
      EXPECT_FLOAT_EQ(s.cell_size, 0.3f);
      EXPECT_FLOAT_EQ(s.agent_radius, 0.4f);
      EXPECT_EQ(s.max_agents, 8);
      // The section leaves cell_height out, so this checks that an omitted field keeps its
      // default.
      EXPECT_FLOAT_EQ(s.cell_height, 0.1f);
    } else {
      EXPECT_FALSE(ok);
      // The pointer stops at the section, so the field's name has to be found in the message.
      EXPECT_EQ(error.pointer, "/navigation");
      EXPECT_NE(error.message.find(c.error_part), std::string::npos) << error.ToString();
    }
  }
}

}  // namespace
}  // namespace kel
