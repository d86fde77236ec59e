// The character mover on the real collision library: walls, ground, and being switched off.

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace kel {
namespace {

class PhysicsMover : public ::testing::Test {
 protected:
  Scene scene;
  CharacterMover* mover = nullptr;

  void SetUp() override {
    // Ground with its top at y = 0 and a wall whose face is the plane x = 2.
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    Box("Wall", Vec3(2.5f, 1, 0), Vec3(1, 2, 40));
    SceneObject* o = scene.CreateObject("Worker");
    o->transform().SetPosition(Vec3(0, 1.02f, 0));  // capsule 2 high: feet just above the ground
    mover = o->AddComponent<CharacterMover>();
  }
  BoxCollider* Box(const char* name, const Vec3& pos, const Vec3& size) {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->Refresh();
    return b;
  }
  Vec3 Pos() const { return mover->transform().Position(); }
};

TEST_F(PhysicsMover, PushedIntoAWallItSlidesAlongAndNeverPassesThrough) {
  float last_z = Pos().z;
  for (int i = 0; i < 60; ++i) {
    const uint8_t touched = mover->Move(Vec3(0.3f, -0.2f, 0.1f));
    EXPECT_LE(Pos().x, 2.0f - mover->radius + 1e-3f) << "step " << i;
    EXPECT_GT(Pos().z, last_z) << "step " << i;  // the part along the wall goes on
    last_z = Pos().z;
    EXPECT_TRUE(touched & kMoveBelow);
    scene.Frame(1 / 60.f);
  }
  EXPECT_NEAR(Pos().x, 1.5f, 0.05f);
  EXPECT_NEAR(Pos().y, 1.0f, 0.05f);  // the ground took every downward push
  EXPECT_NEAR(Pos().z, 6.0f, 0.1f);
  EXPECT_TRUE(mover->IsGrounded());
}

TEST_F(PhysicsMover, HeadOnIntoAWallItStops) {
  for (int i = 0; i < 20; ++i) mover->Move(Vec3(0.5f, 0, 0));
  EXPECT_NEAR(Pos().x, 1.5f, 0.05f);
  EXPECT_LE(Pos().x, 1.5f);
  EXPECT_NEAR(Pos().z, 0.0f, 1e-3f);
  EXPECT_TRUE(mover->Move(Vec3(0.5f, 0, 0)) & kMoveSides);
  // A single step much longer than the wall is thick does not tunnel either.
  mover->transform().SetPosition(Vec3(0, 1.02f, 0));
  mover->Move(Vec3(50, 0, 0));
  EXPECT_LE(Pos().x, 1.5f);
}

TEST_F(PhysicsMover, SwitchedOffItCanBePlacedInsideAWallAndCollidesWithNothing) {
  mover->SetEnabled(false);
  mover->transform().SetPosition(Vec3(2.5f, 1.02f, 0));
  EXPECT_EQ(mover->Move(Vec3(-1, 0, 0)), kMoveNone);
  EXPECT_EQ(Pos(), Vec3(2.5f, 1.02f, 0));
  RaycastHit hit;
  ASSERT_TRUE(scene.System<Physics>().Raycast(Vec3(2.5f, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->Owner().Name(), "Wall");  // rays pass it by: its top is above the wall's
  scene.Frame(1 / 60.f);
  EXPECT_EQ(Pos(), Vec3(2.5f, 1.02f, 0));
  // Switched on again inside the wall, its next move first pushes it out.
  mover->transform().SetPosition(Vec3(1.8f, 1.02f, 0));
  mover->SetEnabled(true);
  mover->Move(Vec3(0, 0, 0));
  EXPECT_LE(Pos().x, 1.5f + 1e-3f);
  EXPECT_GT(Pos().x, 1.3f);
}

TEST_F(PhysicsMover, RadiusChangesTakeEffectAtOnce) {
  mover->SetRadius(0.25f);
  for (int i = 0; i < 20; ++i) mover->Move(Vec3(0.5f, 0, 0));
  EXPECT_NEAR(Pos().x, 1.75f, 0.05f);
}

}  // namespace
}  // namespace kel
