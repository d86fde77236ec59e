// The driver: which way a drag sends the worker, how it turns, and how its speed ramps up.

#include <gtest/gtest.h>

#include <cmath>

#include "worker_rig.h"

namespace {

using kel::Vec2;
using kel::Vec3;

TEST(Driver, EachDragDirectionFacesAndMovesTheWorkerItsFixedWay) {
  struct Case {
    const char* name;
    Vec2 drag;
    float yaw;
    Vec3 way;  // world direction of travel
  };
  const Case cases[] = {
      {"right", {100, 0}, 0.0f, {0, 0, 1}},     {"down", {0, -100}, 90.0f, {1, 0, 0}},
      {"left", {-100, 0}, 180.0f, {0, 0, -1}},  {"up", {0, 100}, 270.0f, {-1, 0, 0}},
      {"down right", {100, -100}, 45.0f, {0.7071f, 0, 0.7071f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wk::Rig rig;
    rig.Begin();
    rig.driver->OnMove(c.drag);
    EXPECT_NEAR(rig.driver->_target_angle, c.yaw, 1e-3f);
    rig.SetYaw(c.yaw);  // already facing it: the worker runs straight
    const Vec3 start = rig.Position();
    for (int i = 0; i < 30; ++i) {
      rig.driver->OnMove(c.drag);
      rig.Frame();
    }
    Vec3 moved = rig.Position() - start;
    moved.y = 0;
    ASSERT_GT(glm::length(moved), 1.0f);
    EXPECT_NEAR(glm::dot(glm::normalize(moved), c.way), 1.0f, 1e-3f);
    EXPECT_NEAR(rig.Yaw(), c.yaw, 1e-3f);
  }
}

TEST(Driver, TheTurnTakesTheShortWayAcrossTheSeam) {
  struct Case {
    const char* name;
    float from, to;
    float sign;
  };
  const Case cases[] = {
      {"10 from 350 goes up through 360", 350.0f, 10.0f, 1.0f},
      {"350 from 10 goes down through 0", 10.0f, 350.0f, -1.0f},
      {"100 from 80 goes up", 80.0f, 100.0f, 1.0f},
      {"80 from 100 goes down", 100.0f, 80.0f, -1.0f},
      {"0 from 190 goes up", 190.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wk::Rig rig;
    rig.Begin();
    rig.SetYaw(c.from);
    rig.driver->_moving = true;
    rig.driver->_target_angle = c.to;
    rig.Frame();
    EXPECT_EQ(rig.driver->_prev_sign, c.sign);
    // One frame at 360 degrees a second and a ramp of (1/60) / 0.3.
    const float step = wk::kDt * 360.0f * (wk::kDt / 0.3f);
    float turned = rig.Yaw() - c.from;
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    EXPECT_NEAR(turned, c.sign * step, 1e-3f);
    // Given time the view settles exactly on the target.
    rig.Frame(120);
    EXPECT_NEAR(rig.Yaw(), c.to, 1e-3f);
  }
}

TEST(Driver, AStepThatWouldPassTheTargetStopsOnIt) {
  wk::Rig rig;
  rig.Begin();
  rig.SetYaw(90.0f);
  rig.driver->_moving = true;
  rig.driver->_target_angle = 90.1f;
  rig.driver->_rotation_time = 1.0f;  // full turning speed: 6 degrees a frame
  rig.driver->_prev_sign = 1.0f;
  rig.Frame();
  EXPECT_NEAR(rig.Yaw(), 90.1f, 1e-3f);
}

TEST(Driver, ReversingTheDragRestartsTheTurningRamp) {
  wk::Rig rig;
  rig.Begin();
  rig.driver->_moving = true;
  rig.driver->_target_angle = 90.0f;
  rig.Frame(5);
  EXPECT_NEAR(rig.driver->_rotation_time, 5 * wk::kDt, 1e-5f);
  rig.driver->_target_angle = 270.0f + 5.0f;  // now the other way round
  rig.Frame();
  EXPECT_EQ(rig.driver->_prev_sign, -1.0f);
  EXPECT_NEAR(rig.driver->_rotation_time, wk::kDt, 1e-6f);
}

TEST(Driver, ADragOfFivePixelsOnlyTurnsTheWantedFacing) {
  wk::Rig rig;
  rig.Begin();
  rig.driver->OnMove(Vec2(3, -4));  // exactly 5 pixels
  EXPECT_FALSE(rig.driver->_moving);
  EXPECT_NEAR(rig.driver->_target_angle, 53.1301f, 1e-3f);
  const Vec3 start = rig.Position();
  rig.Frame(10);
  EXPECT_NEAR(glm::distance(rig.Position(), start), 0.0f, 1e-4f);
  EXPECT_TRUE(rig.anim->IsPlaying("worker#idle0"));

  rig.driver->OnMove(Vec2(4, -4));  // 5.66 pixels: the run starts once
  EXPECT_TRUE(rig.driver->_moving);
  EXPECT_TRUE(rig.anim->IsPlaying("worker#run0"));
  rig.Frame();
  EXPECT_GT(glm::distance(rig.Position(), start), 0.0f);
}

TEST(Driver, SpeedRampsOverPointTwoSecondsAndTheWorkerStopsAtOnce) {
  wk::Rig rig;
  rig.Begin();
  rig.driver->OnMove(Vec2(100, 0));
  rig.Frame();
  EXPECT_NEAR(rig.driver->GetSpeedPercent(), wk::kDt / 0.2f, 1e-5f);
  rig.Frame(11);
  EXPECT_NEAR(rig.driver->GetSpeedPercent(), 1.0f, 1e-5f);
  // At full speed a frame covers speed x dt along the facing.
  Vec3 before = rig.Position();
  rig.Frame();
  EXPECT_NEAR(rig.Position().z - before.z, 6.0f * wk::kDt, 1e-3f);

  rig.driver->OnFinishMove();
  EXPECT_TRUE(rig.anim->IsPlaying("worker#idle0"));
  before = rig.Position();
  rig.Frame(5);
  EXPECT_NEAR(glm::distance(rig.Position(), before), 0.0f, 1e-4f);
  EXPECT_EQ(rig.driver->_moving_time, 0.0f);
}

TEST(Driver, AZeroRampTimeGivesFullSpeedAtOnce) {
  wk::Rig rig;
  rig.Begin();
  rig.driver->SPEED_TIME = 0.0f;
  rig.driver->ANGULAR_TIME = 0.0f;
  EXPECT_EQ(rig.driver->GetSpeedPercent(), 1.0f);  // 0 / 0
  EXPECT_EQ(rig.driver->GetAngularSpeedPercent(), 1.0f);
}

TEST(Driver, TheRampIsResetWhileTheViewIsBusyAndFrozenWhileTheDisplayIs) {
  wk::Rig rig(/*with_display=*/true);
  rig.Begin();
  rig.driver->OnMove(Vec2(100, 0));
  rig.Frame(6);
  const float ramp = rig.driver->_moving_time;
  EXPECT_NEAR(ramp, 6 * wk::kDt, 1e-5f);

  // The shop panel is open: nothing moves and the ramp keeps its value.
  rig.display.busy = true;
  Vec3 before = rig.Position();
  rig.Frame(10);
  EXPECT_EQ(rig.driver->_moving_time, ramp);
  EXPECT_NEAR(glm::distance(rig.Position(), before), 0.0f, 1e-4f);
  rig.display.busy = false;
  rig.Frame();
  EXPECT_NEAR(rig.driver->_moving_time, ramp + wk::kDt, 1e-5f);

  // A jump into station equipment holds the view busy: the ramp starts again afterwards.
  rig.view->ViewId(3);
  ASSERT_TRUE(rig.view->IsBusy());
  before = rig.Position();
  rig.Frame(5);
  EXPECT_EQ(rig.driver->_moving_time, 0.0f);
  EXPECT_NEAR(glm::distance(rig.Position(), before), 0.0f, 1e-4f);
  rig.Frame(20);  // past 0.35 s
  ASSERT_FALSE(rig.view->IsBusy());
  EXPECT_GT(rig.driver->_moving_time, 0.0f);
  EXPECT_LT(rig.driver->_moving_time, 0.2f);
}

TEST(Driver, WithoutAMoverTheWorkerTurnsAndPaintsButStays) {
  wk::Rig rig;
  rig.scene.DestroyImmediate(rig.mover);
  rig.Begin();
  rig.driver->OnMove(Vec2(0, -100));
  rig.Frame(30);
  EXPECT_GT(rig.Yaw(), 1.0f);
  EXPECT_NEAR(rig.Position().x, 0.0f, 1e-6f);
}

TEST(Driver, APaidStampOfABrushWithoutAHeapHalvesThePaceForPointTwoSeconds) {
  wk::Rig rig;
  rig.Begin();
  rig.view->ViewId(1);
  rig.brushes[0]->HEAP = nullptr;
  rig.view->_heap = nullptr;
  rig.driver->OnMove(Vec2(100, 0));
  rig.Frame(30);  // full speed, nothing carried
  Vec3 before = rig.Position();
  rig.Frame();
  EXPECT_NEAR(rig.Position().z - before.z, 6.0f * wk::kDt, 1e-3f);

  rig.view->RealPaint(0, ZUB_BrushType::rock);
  rig.view->OnPaintResult(40);  // the stamp changed 40 texels: free, but slow
  before = rig.Position();
  rig.Frame();
  EXPECT_NEAR(rig.Position().z - before.z, 0.5f * 6.0f * wk::kDt, 1e-3f);
  rig.Frame(12);  // past 0.2 s: back to full pace
  before = rig.Position();
  rig.Frame();
  EXPECT_NEAR(rig.Position().z - before.z, 6.0f * wk::kDt, 1e-3f);
}

}  // namespace
