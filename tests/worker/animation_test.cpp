// The worker's view: switching equipment, clips, speed factors and the worker's side of painting.

#include <gtest/gtest.h>

#include "platform/motion/tween.h"
#include "worker_rig.h"

namespace {

TEST(WorkerView, WakeShowsViewZeroStandingWithoutABrush) {
  wk::Rig rig;
  rig.Begin();
  EXPECT_EQ(rig.view->ViewId(), 0);
  EXPECT_TRUE(rig.anim->IsPlaying("worker#idle0"));
  EXPECT_FALSE(rig.view->_running);
  EXPECT_EQ(rig.view->GetBrushType(), ZUB_BrushType::none);
  EXPECT_FLOAT_EQ(rig.mover->Radius(), 0.4f);
  for (ZUB_Equipment* e : rig.equipment) EXPECT_FALSE(e->Owner().ActiveSelf());
}

// Ids run from 0 to 4: -5 becomes 0 and 99 becomes 4. Each case gets a fresh rig, so no equipment
// or slide is left over from the one before.
TEST(WorkerView, SwitchingClampsTheIdAndShowsOnlyTheNewEquipment) {
  struct Case {
    int32_t from, write, expected;
  };
  const Case cases[] = {{2, -5, 0}, {0, 99, 4}, {0, 2, 2}, {1, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " then " + std::to_string(c.write));
    wk::Rig rig;
    rig.Begin();
    rig.view->ViewId(c.from);
    // Half a second lets the first switch finish, so the second one starts from a settled view.
    rig.Frame(30);
    rig.view->ViewId(c.write);
    EXPECT_EQ(rig.view->ViewId(), c.expected);
    // The array starts at view 1, so view 2 shows equipment[1]; for view 0 the comparison is false
    // for all four.
    for (int id = 1; id <= 4; ++id)
      EXPECT_EQ(rig.equipment[id - 1]->Owner().ActiveSelf(), id == c.expected) << "equipment " << id;
    // The collision radius grows with the view: 0.4 for view 0, 0.6 for view 2, 0.8 for view 4.
    EXPECT_FLOAT_EQ(rig.mover->Radius(), 0.4f + 0.1f * static_cast<float>(c.expected));
    EXPECT_EQ(rig.view->GetBrushType(), c.expected == 0   ? ZUB_BrushType::none
                                        : c.expected % 2 ? ZUB_BrushType::rock
                                                         : ZUB_BrushType::asphalt);
    // The model slides to the view's marker.
    rig.Frame(30);
    EXPECT_NEAR(rig.anim->transform().LocalPosition().y, 0.1f * static_cast<float>(c.expected), 1e-5f);
  }
}

// A repeated id must not restart the slide or swap the running clip for another, so the tween
// count and the clip's state are compared before and after.
TEST(WorkerView, WritingTheCurrentIdAgainChangesNothing) {
  wk::Rig rig;
  rig.Begin();
  rig.view->ViewId(1);
  rig.view->Run();
  rig.Frame(30);
  kel::AnimationState* run = rig.anim->State("worker#run1");
  ASSERT_NE(run, nullptr);
  const size_t tweens = rig.scene.System<kel::TweenSystem>().ActiveCount();
  rig.view->ViewId(1);
  EXPECT_EQ(rig.scene.System<kel::TweenSystem>().ActiveCount(), tweens);
  EXPECT_TRUE(rig.anim->IsPlaying("worker#run1"));
  EXPECT_EQ(rig.anim->State("worker#run1"), run);
  EXPECT_FALSE(rig.view->IsBusy());
}

// The hold lasts 0.35 s and the jump clip 1 s, so the worker is free again while the clip still
// plays. Frames of 0.05 s make both limits fall on whole frames.
TEST(WorkerView, StationEquipmentJumpsAndHoldsTheWorkerForExactlyTheSlide) {
  wk::Rig rig;
  rig.Begin();
  ASSERT_TRUE(rig.rock_station->VIEW->ActiveSelf());
  rig.view->ViewId(3);
  EXPECT_TRUE(rig.view->IsBusy());
  EXPECT_TRUE(rig.view->_seating);
  EXPECT_FALSE(rig.view->_running);
  EXPECT_TRUE(rig.anim->IsPlaying("worker#jump"));
  EXPECT_FALSE(rig.rock_station->VIEW->ActiveSelf());  // the parked copy is taken
  rig.Frame(6, 0.05f);
  EXPECT_TRUE(rig.view->IsBusy()) << "0.30 s";
  rig.Frame(1, 0.05f);
  EXPECT_FALSE(rig.view->IsBusy()) << "0.35 s";
  EXPECT_TRUE(rig.anim->IsPlaying("worker#jump"));  // the clip plays on after the hold

  // The jump's end (its clip lasts 1 s) brings the run clip, although the worker stands.
  rig.Frame(12, 0.05f);
  // 19 frames since the switch are 0.95 s, just short of the clip's end; the next two bring it to
  // 1.05 s.
  EXPECT_TRUE(rig.anim->IsPlaying("worker#jump"));
  rig.Frame(2, 0.05f);
  EXPECT_TRUE(rig.anim->IsPlaying("worker#run3"));
  EXPECT_TRUE(rig.view->_running);
  // The end handler must be gone once it has fired, or it would still be attached when the same
  // clip state plays again.
  EXPECT_FALSE(rig.anim->State("worker#jump")->ended.HasSubscribers());

  // Leaving the station equipment parks it again.
  rig.view->ViewId(1);
  EXPECT_TRUE(rig.rock_station->VIEW->ActiveSelf());
  EXPECT_FALSE(rig.view->IsBusy());
}

// The second switch comes 0.20 s into the first hold. Six more frames make 0.50 s since the first
// switch, when the old hold would be over, but only 0.30 s since the second.
TEST(WorkerView, ASecondSwitchRestartsTheSlideAndItsHold) {
  wk::Rig rig;
  rig.Begin();
  rig.view->ViewId(3);
  rig.Frame(4, 0.05f);
  rig.view->ViewId(4);
  rig.Frame(6, 0.05f);
  EXPECT_TRUE(rig.view->IsBusy());
  rig.Frame(1, 0.05f);
  EXPECT_FALSE(rig.view->IsBusy());
}

// The factor falls by 0.0075 a piece down to a floor of 0.25: 40 pieces give 1 - 0.3 = 0.7, and
// 100 already reach the floor, so 150 change nothing. Turning speed and clip speed scale with it.
TEST(WorkerView, LoadSlowsTheWorkerAndTheRunClip) {
  struct Case {
    int pieces;
    float factor;
  };
  const Case cases[] = {{0, 1.0f}, {40, 0.7f}, {100, 0.25f}, {150, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    wk::Rig rig;
    rig.Begin();
    rig.view->ViewId(1);  // the carried rock equipment pays from the heap
    rig.Carry(c.pieces);
    rig.view->Run();
    rig.Frame(2);  // the slow timer has run out
    EXPECT_NEAR(rig.view->SlowEffect(), c.factor, 1e-6f);
    EXPECT_NEAR(rig.view->AngleSpeed(), 360.0f * c.factor, 1e-3f);
    EXPECT_NEAR(rig.anim->State("worker#run1")->speed, c.factor, 1e-6f);
  }
}

// Without a heap there is nothing to pay with, so a paid stamp sets a 0.2 s timer that halves the
// pace.
TEST(WorkerView, ABrushWithoutAHeapSlowsItsWorkerForTheSlowTime) {
  wk::Rig rig;
  rig.Begin();
  rig.view->ViewId(1);
  // Both the brush and the view hold a heap pointer, so both are cleared.
  rig.brushes[0]->HEAP = nullptr;
  rig.view->_heap = nullptr;
  rig.Frame(2);
  ASSERT_FLOAT_EQ(rig.view->SlowEffect(), 1.0f);
  kel::ParticleEffect* slow = rig.brushes[0]->SLOW_PART.Get();

  // The first argument is the count to compare with: a result of 25 against 10 is growth, and 25
  // becomes the new baseline.
  rig.view->RealPaint(10, ZUB_BrushType::rock);
  rig.view->OnPaintResult(25);
  EXPECT_EQ(rig.view->_before, 25);
  EXPECT_FLOAT_EQ(rig.view->_slow_time, 0.2f);
  EXPECT_FLOAT_EQ(rig.view->SlowEffect(), 0.5f);
  rig.Frame();
  EXPECT_TRUE(slow->IsPlaying());
  rig.Frame(10);  // a frame of the 0.2 s left
  EXPECT_TRUE(slow->IsPlaying());
  EXPECT_FLOAT_EQ(rig.view->SlowEffect(), 0.5f);
  // 12 frames come to just about 0.2 s, where rounding could decide; the 13th takes the timer
  // clearly below zero.
  rig.Frame(2);  // run out
  EXPECT_LT(rig.view->_slow_time, 0.0f);
  EXPECT_FALSE(slow->IsPlaying());
  EXPECT_FLOAT_EQ(rig.view->SlowEffect(), 1.0f);
}

// Only the growth over the last settled count is paid for. An equal or smaller count must leave
// the baseline alone, or the next result would charge for texels already settled.
TEST(WorkerView, OnlyAGrownCountWithABrushIsSettled) {
  wk::Rig rig;
  rig.Begin();
  rig.view->ViewId(1);
  rig.Carry(3);
  ZUB_Brush* brush = rig.brushes[0];
  brush->PRICE_ONE = 100;

  rig.view->RealPaint(50, ZUB_BrushType::rock);
  rig.view->OnPaintResult(50);  // no growth
  rig.view->OnPaintResult(40);  // less than before (the union moved on)
  EXPECT_EQ(rig.view->_before, 50);
  EXPECT_EQ(brush->_can_spend, 0);
  EXPECT_EQ(rig.heap->CountPieces(), 3);

  // At 100 texels a piece, 250 texels need three pieces; these pay for 300, and the 50 left over
  // stay in _can_spend for later.
  rig.view->OnPaintResult(300);  // 250 texels: three pieces
  EXPECT_EQ(rig.view->_before, 300);
  EXPECT_EQ(rig.heap->CountPieces(), 0);
  EXPECT_EQ(brush->_can_spend, 50);
  EXPECT_LT(rig.view->_slow_time, 0.2f);  // a brush with a heap does not slow

  // A result that arrives after switching to a view without a brush settles nothing.
  rig.Carry(3);
  // The stamp is asked for with a brush and answered without one, so the baseline must stay at 300
  // and the three new pieces unspent.
  rig.view->RealPaint(300, ZUB_BrushType::rock);
  rig.view->ViewId(0);
  rig.view->OnPaintResult(900);
  EXPECT_EQ(rig.view->_before, 300);
  EXPECT_EQ(rig.heap->CountPieces(), 3);
  EXPECT_EQ(rig.view->GetHeap(), rig.heap);  // a view without equipment keeps the heap
}

TEST(WorkerView, PaintQueuesTheWorkerOnlyWithABrush) {
  wk::Rig rig;
  rig.Begin();
  rig.view->Paint();
  EXPECT_TRUE(rig.painter->_asked.empty());
  rig.view->ViewId(1);
  rig.view->Paint();
  // A second request before the painter has run must not queue the worker twice.
  rig.view->Paint();
  EXPECT_EQ(rig.painter->_asked.size(), 1u);
}

// The upgrade counts only while the equipment is worn: the speed stays 6 in view 0 and becomes 6 +
// 3 = 9 after the switch to view 3.
TEST(WorkerView, SpeedAddsTheEquipmentBonus) {
  wk::Rig rig;
  rig.Begin();
  rig.rock_station->Upgrade(3);
  EXPECT_FLOAT_EQ(rig.view->GetSpeed(), 6.0f);
  rig.view->ViewId(3);
  EXPECT_FLOAT_EQ(rig.view->GetSpeed(), 9.0f);
}

}  // namespace
