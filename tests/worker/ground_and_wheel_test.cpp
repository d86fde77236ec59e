// Ground followers and wheels, in real scenes with real colliders and tweens.

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/box_collider.h"
#include "platform/scene/scene.h"
#include "worker/zub_ground.h"
#include "worker/zub_ground_view.h"
#include "worker/zub_stay_on_ground.h"
#include "worker/zub_wheel.h"

namespace {

using kel::Vec3;

class GroundTest : public ::testing::Test {
 protected:
  kel::Scene scene;

  /// A 4 x 0.2 x 4 slab with its top at `top`, marked as ground or not.
  kel::SceneObject* Slab(const std::string& name, float top, bool ground) {
    kel::SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(Vec3(0, top - 0.1f, 0));
    o->AddComponent<kel::BoxCollider>()->size = Vec3(4, 0.2f, 4);
    o->GetComponent<kel::BoxCollider>()->Refresh();
    if (ground) o->AddComponent<ZUB_Ground>();
    return o;
  }
  template <class C>
  C* Follower(const Vec3& pos) {
    kel::SceneObject* o = scene.CreateObject("Follower");
    o->transform().SetPosition(pos);
    return o->AddComponent<C>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(1 / 60.f);
  }
};

TEST_F(GroundTest, GroundMarksItsColliderAtWake) {
  EXPECT_EQ(Slab("Road", 0, true)->Tag(), "GROUND");
  EXPECT_EQ(Slab("Grass", 0, false)->Tag(), "Untagged");
}

TEST_F(GroundTest, GroundViewTakesTheHighestGroundUnderItOrHeightZero) {
  struct Case {
    const char* name;
    float y;  // the follower's height
    bool low_ground, high_ground, roof;
    float expected;
    float roll = 0.0f;  // the follower's turn about x, in degrees
  };
  const Case cases[] = {
      {"two grounds: the higher one", 6.0f, true, true, false, 3.0f},
      {"a ground above itself within reach", 2.0f, true, true, false, 3.0f},
      {"ground beyond reach above is missed", -2.5f, true, true, false, 1.0f},
      {"only surfaces not tagged GROUND: height 0", 6.0f, false, false, true, 0.0f},
      {"an untagged roof above the ground is ignored", 6.0f, true, false, true, 1.0f},
      // Turned over, its own down axis points up: from 5 above itself the ray meets the
      // undersides of both grounds and takes the higher one.
      {"the ray follows the object's own down axis", -10.0f, true, true, false, 2.8f, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kel::Scene local;
    auto slab = [&](const char* name, float top, bool ground) {
      kel::SceneObject* o = local.CreateObject(name);
      o->transform().SetPosition(Vec3(0, top - 0.1f, 0));
      o->AddComponent<kel::BoxCollider>()->size = Vec3(4, 0.2f, 4);
      o->GetComponent<kel::BoxCollider>()->Refresh();
      if (ground) o->AddComponent<ZUB_Ground>();
    };
    if (c.low_ground) slab("Low", 1.0f, true);
    if (c.high_ground) slab("High", 3.0f, true);
    if (c.roof) slab("Roof", 5.0f, false);
    kel::SceneObject* o = local.CreateObject("Follower");
    o->transform().SetPosition(Vec3(0.5f, c.y, 0.5f));
    o->transform().SetLocalEuler(Vec3(c.roll, 0, 0));
    o->AddComponent<ZUB_GroundView>();
    local.Frame(1 / 60.f);
    EXPECT_NEAR(o->transform().Position().y, c.expected, 1e-3f);
    EXPECT_FLOAT_EQ(o->transform().Position().x, 0.5f);
  }
}

TEST_F(GroundTest, GroundViewWithNothingUnderItStaysWhereItIs) {
  Slab("Road", 1.0f, true);
  auto* view = Follower<ZUB_GroundView>(Vec3(10, 4, 0));
  Frames(3);
  EXPECT_EQ(view->transform().Position(), Vec3(10, 4, 0));
}

TEST_F(GroundTest, StayOnGroundDropsOnceOntoAnySurfaceThenShakes) {
  Slab("Crate", 2.0f, false);  // not tagged: it lands on it anyway
  auto* drop = Follower<ZUB_StayOnGround>(Vec3(0.5f, 2.5f, 0));
  drop->transform().SetLocalScale(Vec3(2.0f));
  scene.Frame(1 / 60.f);  // first tick: placed 5 above the landing point, the fall starts
  EXPECT_TRUE(drop->_complete);
  const float first = drop->transform().Position().y;
  const float t = (1 / 60.f) / 0.15f;  // one frame of the fall from 7, eased out-quadratically
  EXPECT_NEAR(first, 7.0f - 5.0f * (1.0f - (1.0f - t) * (1.0f - t)), 1e-3f);
  Frames(10);  // 0.15 s of fall
  EXPECT_NEAR(drop->transform().Position().y, 2.0f, 1e-4f);
  Frames(5);
  EXPECT_NE(drop->transform().LocalScale(), Vec3(2.0f));  // shaking
  Frames(60);
  EXPECT_EQ(drop->transform().LocalScale(), Vec3(2.0f));  // the shake ends where it began
  // Moved away afterwards it never drops again.
  drop->transform().SetPosition(Vec3(0.5f, 9.0f, 0));
  Frames(30);
  EXPECT_FLOAT_EQ(drop->transform().Position().y, 9.0f);
}

TEST_F(GroundTest, StayOnGroundWithNothingUnderItGivesUp) {
  auto* drop = Follower<ZUB_StayOnGround>(Vec3(0, 3, 0));
  Frames(2);
  EXPECT_TRUE(drop->_complete);
  EXPECT_EQ(drop->transform().Position(), Vec3(0, 3, 0));
  Slab("Late ground", 0.0f, true);
  Frames(30);
  EXPECT_EQ(drop->transform().Position(), Vec3(0, 3, 0));
}

class WheelTest : public ::testing::Test {
 protected:
  kel::Scene scene;
  ZUB_Wheel* wheel = nullptr;
  void SetUp() override {
    wheel = scene.CreateObject("Wheel")->AddComponent<ZUB_Wheel>();
    scene.Frame(1 / 60.f);
  }
  float TurnAfterMove(const Vec3& to) {
    wheel->transform().SetPosition(to);
    scene.Frame(1 / 60.f);
    return wheel->transform().LocalEuler().z;
  }
};

TEST_F(WheelTest, TurnsTheSameWayWhicheverWayItTravels) {
  const float per_radius = 57.29578f * 3.14f;  // about 180 degrees
  EXPECT_NEAR(TurnAfterMove(Vec3(1, 0, 0)), 360.0f - per_radius, 1e-2f);
  EXPECT_NEAR(TurnAfterMove(Vec3(0, 0, 0)), 360.0f - 2.0f * per_radius, 1e-2f);
  wheel->RAD = 2.0f;
  EXPECT_NEAR(TurnAfterMove(Vec3(0, 0, 1)), 360.0f - 2.5f * per_radius + 360.0f, 1e-2f);
}

TEST_F(WheelTest, SmallMovesAddUpUntilTheyCount) {
  wheel->RAD = 1e-5f;  // makes a turn of 1.2e-5 units plain to see
  EXPECT_FLOAT_EQ(TurnAfterMove(Vec3(6e-6f, 0, 0)), 0.0f);  // below 1e-5 since the last turn
  EXPECT_EQ(wheel->_current_pos, Vec3(0.0f));
  const float z = TurnAfterMove(Vec3(1.2e-5f, 0, 0));  // together they pass the limit
  EXPECT_NEAR(z, 360.0f - 1.2f * 57.29578f * 3.14f, 0.5f);
  EXPECT_EQ(wheel->_current_pos, Vec3(1.2e-5f, 0, 0));
}

TEST_F(WheelTest, CatchesUpWithTheWholeDistanceAfterADisabledPeriod) {
  wheel->SetEnabled(false);
  wheel->transform().SetPosition(Vec3(0.5f, 0, 0));
  scene.Frame(1 / 60.f);
  wheel->transform().SetPosition(Vec3(1, 0, 0));
  scene.Frame(1 / 60.f);
  EXPECT_FLOAT_EQ(wheel->transform().LocalEuler().z, 0.0f);
  wheel->SetEnabled(true);
  EXPECT_NEAR(TurnAfterMove(Vec3(1, 0, 0)), 360.0f - 57.29578f * 3.14f, 1e-2f);
}

}  // namespace
