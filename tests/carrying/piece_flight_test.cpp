// Flying pieces: the arc's time and shape, the snap onto the landing point, the growth of the
// scale, and the flights into a slot and out of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "carrying_rig.h"

namespace {

using carry::Rig;

constexpr float kG = 45.0f;

/// Runs frames of `dt` until `piece` hides; records its world path and scale while it flies.
struct Flight {
  int frames = 0;
  float top = -1e9f;
  kel::Vec3 last_flying{0.0f};  // position at the last frame before the snap
  kel::Vec3 landed{0.0f};
  float last_scale = 0.0f;
  bool scale_grew = true;
};

Flight Fly(Rig& rig, ZUB_Piece* piece, float dt) {
  Flight f;
  float scale = 1.0f;
  while (piece->Owner().ActiveSelf() && f.frames < 100000) {
    rig.scene.Frame(dt);
    ++f.frames;
    if (piece->Owner().ActiveSelf()) {
      const kel::Vec3 p = piece->transform().Position();
      f.top = std::max(f.top, p.y);
      f.last_flying = p;
      const float s = piece->transform().LocalScale().x;
      f.scale_grew = f.scale_grew && s > scale;
      scale = s;
      f.last_scale = s;
    } else {
      f.landed = piece->transform().Position();
    }
  }
  return f;
}

/// A spent piece from slot 0 (at height 1) flying to a brush `dy` above or below it.
struct SpendCase {
  float dy;
};

class SpendingFlight : public ::testing::TestWithParam<SpendCase> {};

TEST_P(SpendingFlight, RisesByTheArcAndEndsAtTheTargetsHeight) {
  const float dy = GetParam().dy;
  Rig rig(2);
  rig.heap->LEVELS = {1};
  rig.Begin();
  rig.EnterSource();
  rig.Step();
  ASSERT_EQ(rig.heap->CountPieces(), 1);
  rig.LeaveSource();
  rig.Step(40);  // the filling copy has landed
  const kel::Vec3 slot = rig.slots[0]->transform().Position();
  kel::SceneObject* brush = rig.scene.CreateObject("Brush");
  brush->transform().SetPosition(slot + kel::Vec3(3.0f, dy, -2.0f));
  ASSERT_TRUE(rig.heap->SpendPiece(brush->transform()));
  EXPECT_FALSE(rig.slots[0]->Owner().ActiveSelf());
  const std::vector<ZUB_Piece*> copies = rig.FlyingCopies();
  ASSERT_EQ(copies.size(), 1u);
  ZUB_Piece* copy = copies[0];
  EXPECT_EQ(copy->transform().LocalScale(), kel::Vec3(1.0f));

  // The closed form: rise at sqrt(2 g h) for h = 4, then fall the gap.
  const float u = std::sqrt(2.0f * kG * 4.0f);
  const float b = (std::sqrt(u * u + 2.0f * kG * std::abs(dy)) - u) / kG;
  EXPECT_NEAR(copy->_max_time_to_fly, 2.0f * u / kG + b, 1e-5f);
  if (dy == 0.0f) {
    EXPECT_NEAR(copy->_max_time_to_fly, 0.843f, 1e-3f);
  }
  const kel::Vec3 landing = copy->_pos_to_fly;

  // The brush moves away during the flight: a world flight does not follow it.
  brush->transform().SetPosition(kel::Vec3(-50.0f, 0.0f, 0.0f));
  const Flight f = Fly(rig, copy, 0.001f);
  const kel::Vec3 aim = slot + kel::Vec3(3.0f, dy, -2.0f);
  EXPECT_NEAR(f.top, std::max(slot.y, aim.y) + 4.0f, 0.05f);
  EXPECT_NEAR(f.last_flying.y, aim.y, 0.1f);
  // Aimed at the target's centre, landing on the scattered point: the last frame jumps.
  EXPECT_NEAR(f.last_flying.x, aim.x, 0.05f);
  EXPECT_NEAR(f.last_flying.z, aim.z, 0.05f);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(f.landed[axis], landing[axis], 1e-5f) << axis;
  for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(landing[axis] - aim[axis]), 1.0f) << axis;
  EXPECT_EQ(copy->transform().Parent(), &rig.pooled->transform());
  // Growing on every frame to just under one and a half; the landing keeps that scale.
  EXPECT_TRUE(f.scale_grew);
  EXPECT_LT(f.last_scale, 1.5f);
  EXPECT_GT(f.last_scale, 1.499f);
  EXPECT_EQ(copy->transform().LocalScale(), kel::Vec3(f.last_scale));
  // Back in the pool.
  EXPECT_EQ(rig.pool->_pull.back().Get(), &copy->Owner());
}

INSTANTIATE_TEST_SUITE_P(Pieces, SpendingFlight, ::testing::Values(SpendCase{-3.0f}, SpendCase{0.0f}, SpendCase{3.0f}),
                         [](const auto& info) {
                           return info.param.dy < 0 ? std::string("below") : info.param.dy > 0 ? "above" : "level";
                         });

TEST(Pieces, AFrameThatReachesTheRemainingTimeEndsTheFlight) {
  Rig rig(2);
  rig.Begin();
  kel::SceneObject* brush = rig.scene.CreateObject("Brush");
  rig.slots[0]->Owner().SetActive(true);
  rig.slots[0]->Deactivate(brush->transform());
  ZUB_Piece* copy = rig.FlyingCopies().at(0);
  const float whole = copy->_max_time_to_fly;
  rig.scene.Frame(whole * 0.5f);
  ASSERT_TRUE(copy->_flying);
  EXPECT_NEAR(copy->_time_to_fly, whole * 0.5f, 1e-5f);
  const float left = copy->_time_to_fly;
  rig.scene.Frame(left);  // exactly the rest: no partial step
  EXPECT_FALSE(copy->_flying);
  EXPECT_FALSE(copy->Owner().ActiveSelf());
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(copy->transform().Position()[axis], copy->_pos_to_fly[axis], 1e-5f) << axis;
}

TEST(Pieces, FillingFlightFallsIntoTheSlotAndFollowsIt) {
  Rig rig(2);
  rig.heap->LEVELS = {1};
  rig.Begin();
  // The source's mark is 5 above the trigger, the slot 1 above the worker: the copy falls.
  rig.EnterSource();
  rig.Step();
  ZUB_Piece* slot = rig.slots[0];
  ASSERT_EQ(slot->Owner().transform().ChildCount(), 1u);
  ZUB_Piece* copy = slot->Owner().Child(0)->GetComponent<ZUB_Piece>();
  ASSERT_TRUE(copy->_flying);
  const float drop = copy->transform().LocalPosition().y;
  EXPECT_GT(drop, 3.4f);
  EXPECT_NEAR(copy->_max_time_to_fly, std::sqrt(2.0f * drop / kG), 1e-3f);
  EXPECT_EQ(copy->transform().LocalScale(), kel::Vec3(copy->transform().LocalScale().x));
  // The worker walks off while the copy falls: the copy comes with it and lands on the slot.
  rig.worker->transform().SetPosition(kel::Vec3(30.0f, 0.0f, 7.0f));
  const Flight f = Fly(rig, copy, 1.0f / 60.0f);
  const kel::Vec3 at = slot->transform().Position();
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(f.landed[axis], at[axis], 1e-4f) << axis;
  EXPECT_EQ(copy->transform().LocalPosition(), kel::Vec3(0.0f));
  EXPECT_EQ(copy->transform().Parent(), &slot->transform());
  EXPECT_TRUE(slot->Owner().ActiveSelf());
}

TEST(Pieces, HidingTheSlotHidesTheCopyFlyingIntoIt) {
  Rig rig(2);
  rig.heap->LEVELS = {1};
  rig.Begin();
  rig.EnterSource();
  rig.Step();
  ZUB_Piece* copy = rig.slots[0]->Owner().Child(0)->GetComponent<ZUB_Piece>();
  const size_t free_before = rig.pool->_pull.size();
  rig.worker->SetActive(false);  // the heap hides its slots
  EXPECT_FALSE(copy->Owner().IsShown());
  EXPECT_EQ(rig.pool->_pull.size(), free_before + 1);
  EXPECT_EQ(rig.pool->_pull.back().Get(), &copy->Owner());
}

TEST(Pieces, AFlightOfNoTimeDoesNotFly) {
  Rig rig(2);
  rig.Begin();
  kel::SceneObject* target = rig.scene.CreateObject("Target");
  target->transform().SetPosition(kel::Vec3(5.0f, 2.0f, 0.0f));
  kel::SceneObject* o = rig.pool->Get();
  ZUB_Piece* piece = o->GetComponent<ZUB_Piece>();
  // Level with the target's origin, no arc: nothing to fly.
  o->transform().SetPosition(kel::Vec3(4.0f, 2.0f, 1.0f));
  piece->StartFallLocal(target->transform(), 0.0f);
  EXPECT_EQ(piece->_max_time_to_fly, 0.0f);
  EXPECT_FALSE(piece->_flying);
  rig.scene.Frame(0.1f);
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_EQ(o->transform().Position(), kel::Vec3(4.0f, 2.0f, 1.0f));
  // A negative arc height is no flight either.
  piece->StartFall(target->transform(), -1.0f, 0.0f);
  EXPECT_FALSE(piece->_flying);
}

}  // namespace
