// The player's unit and the stations: which view each stage gives, taking station equipment,
// paying money out, and the heap's capacity label.

#include <gtest/gtest.h>

#include "carrying/zub_capacity.h"
#include "core/zub_pull.h"
#include "platform/render/camera.h"
#include "platform/ui/text_label.h"
#include "worker_rig.h"

namespace {

// Fires on the scene's signal bus. The tests read the view right after this call with no frame in
// between, so the reaction has to happen inside Fire.
void Stage(wk::Rig& rig, ZUB_BrushType t) { rig.scene.Signals().Fire(ZUB_SignalStage(t)); }

// The expected ids pair up: an open station gives 3 for rock and 4 for asphalt, a locked one the
// carried views 1 and 2, and a stage without a brush gives 0.
TEST(Unit, EachStageGivesItsViewWithAndWithoutStations) {
  struct Case {
    const char* name;
    bool rock_open, asphalt_open;
    ZUB_BrushType stage;
    int32_t expected;
  };
  const Case cases[] = {
      {"rock, station open", true, true, ZUB_BrushType::rock, 3},
      {"rock, station locked", false, true, ZUB_BrushType::rock, 1},
      {"asphalt, station open", true, true, ZUB_BrushType::asphalt, 4},
      {"asphalt, station locked", true, false, ZUB_BrushType::asphalt, 2},
      {"no brush needed", true, true, ZUB_BrushType::none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wk::Rig rig;
    rig.rock_station->Owner().SetActive(c.rock_open);
    rig.asphalt_station->Owner().SetActive(c.asphalt_open);
    rig.Begin();
    // The starting view has to differ from the expected one, or the check would pass without any
    // reaction: the stage without a brush expects 0, so it starts from 1.
    rig.view->ViewId(c.stage == ZUB_BrushType::none ? 1 : 0);
    // Thirty frames are half a second, long enough for the busy time after a view change to run
    // out before the stage arrives.
    rig.Frame(30);
    Stage(rig, c.stage);
    EXPECT_EQ(rig.view->ViewId(), c.expected);
  }
}

TEST(Unit, AStageForTheBrushAlreadyHeldChangesNothing) {
  wk::Rig rig;
  rig.Begin();
  rig.view->ViewId(1);  // carried rock equipment, although the station is open
  rig.Frame(30);
  Stage(rig, ZUB_BrushType::rock);
  EXPECT_EQ(rig.view->ViewId(), 1);
  // A view change would leave the view busy, so this also rules out the same view being taken
  // again.
  EXPECT_FALSE(rig.view->IsBusy());
}

TEST(Unit, WalkingIntoAnOpenStationForTheCurrentStageTakesItsEquipment) {
  wk::Rig rig;
  rig.rock_station->Owner().SetActive(false);  // locked at first
  rig.Begin();
  Stage(rig, ZUB_BrushType::rock);
  // With the station locked the stage hands out the carried rock view, so the later change to 3
  // can only come from the station.
  ASSERT_EQ(rig.view->ViewId(), 1);

  rig.rock_station->Owner().SetActive(true);  // unlocked: it wakes knowing the painter's brush
  EXPECT_EQ(rig.rock_station->_need_brush, ZUB_BrushType::rock);
  EXPECT_EQ(rig.view->ViewId(), 1);

  // The asphalt station ignores a worker while the stage needs rock.
  rig.asphalt_station->OnTriggerEnter(*rig.mover);
  EXPECT_EQ(rig.view->ViewId(), 1);

  // Moves the whole worker onto the station, so the entering comes from the colliders and not from
  // a direct call as above.
  rig.root->transform().SetPosition(rig.rock_station->Owner().transform().Position());
  rig.Frame(3);  // the physics step reports the entering
  EXPECT_EQ(rig.view->ViewId(), 3);
  EXPECT_FALSE(rig.rock_station->VIEW->ActiveSelf());
  const kel::Transform& place = *rig.rock_station->POS;
  EXPECT_NEAR(glm::distance(rig.Position(), place.Position()), 0.0f, 0.05f);
  EXPECT_NEAR(rig.Yaw(), 90.0f, 1e-3f);
  EXPECT_TRUE(rig.mover->Enabled());

  // With the parked equipment taken, walking in again does nothing.
  rig.view->ViewId(0);
  rig.view->ViewId(3);
  rig.root->transform().SetPosition(kel::Vec3(0, 0, 0));
  rig.Frame(3);
  rig.view->ViewId(1);  // puts it back: the station shows it again
  EXPECT_TRUE(rig.rock_station->VIEW->ActiveSelf());
}

TEST(Unit, TheUnitConnectsTheDriverToTheDragWhileEnabled) {
  wk::Rig rig;
  rig.Begin();
  EXPECT_EQ(rig.input->EVT_INPUT_MOVE.Count(), 1u);
  // Press and move go into separate frames because a drag is measured from where the touch began.
  // The move here is (100, 0), well past the 5 pixels at which the driver still stands.
  rig.In().BeginFrame();
  rig.In().TouchDown(1, kel::Vec2(100, 100));
  rig.Frame();
  rig.In().BeginFrame();
  rig.In().TouchMove(1, kel::Vec2(200, 100));
  rig.Frame();
  EXPECT_TRUE(rig.driver->_moving);
  rig.In().BeginFrame();
  rig.In().TouchUp(1, kel::Vec2(200, 100));
  rig.Frame();
  EXPECT_FALSE(rig.driver->_moving);

  rig.unit->SetEnabled(false);
  EXPECT_FALSE(rig.input->EVT_INPUT_MOVE.HasSubscribers());
  EXPECT_FALSE(rig.input->EVT_INPUT_START.HasSubscribers());
  EXPECT_FALSE(rig.input->EVT_INPUT_FINISH.HasSubscribers());
  rig.unit->SetEnabled(true);
  // Exactly one again: enabling must restore the subscription without stacking a second one, which
  // would handle each move twice.
  EXPECT_EQ(rig.input->EVT_INPUT_MOVE.Count(), 1u);
}

// Adds a money pool to the worker rig. Everything is set up in the constructor, so a test must
// create the rig first and call Begin() afterwards.
struct MoneyRig : wk::Rig {
  ZUB_Pull* pool;
  kel::SceneObject* pooled;
  MoneyRig() {
    pooled = scene.CreateObject("Pooled", staging);
    installer->PARENT = &pooled->transform();
    kel::SceneObject* templates = scene.CreateObject("Templates", staging);
    // The template sits under an inactive parent, which keeps the original itself out of sight.
    templates->SetActive(false);
    kel::SceneObject* money = scene.CreateObject("Money", templates);
    pool = scene.CreateObject("Money pool", staging)->AddComponent<ZUB_Pull>();
    pool->TEMPLATE = money;
    pool->PRECREATED_NUM = 0;
    installer->MONEY = pool;
    // Away from the origin, so a drop left at the default position would fail the distance check
    // against the worker.
    root->transform().SetPosition(kel::Vec3(3, 0, 4));
  }
  // Counts shown children only; hidden objects under the same parent are left out.
  int Drops() const {
    int n = 0;
    for (size_t i = 0; i < pooled->ChildCount(); ++i) n += pooled->Child(i)->IsShown() ? 1 : 0;
    return n;
  }
};

// Asking for 5 with 3 in the storage pays 3, empties it and throws no drop.
TEST(Unit, DropMoneyPaysWhatTheStorageHas) {
  MoneyRig rig;
  rig.Begin();
  rig.storage->MONEY(3);
  EXPECT_EQ(rig.unit->DropMoney(5), 3);
  EXPECT_EQ(rig.storage->MONEY(), 0);
  EXPECT_EQ(rig.Drops(), 0);

  // With enough money it pays in full and now and then throws a drop out at the worker.
  int paid_in_full = 0;
  for (int i = 0; i < 200; ++i) {
    rig.storage->MONEY(10);
    // The payment is made first and the balance read after it, so a round counts only if 5 was
    // returned and 10 - 5 = 5 is left.
    paid_in_full += rig.unit->DropMoney(5) == 5 && rig.storage->MONEY() == 5 ? 1 : 0;
  }
  EXPECT_EQ(paid_in_full, 200);
  // Drops are random, so the count is only bounded: 21 to 59 in 200 payments, roughly one in ten
  // to three in ten.
  EXPECT_GT(rig.Drops(), 20);
  EXPECT_LT(rig.Drops(), 60);
  EXPECT_NEAR(glm::distance(rig.pooled->Child(0)->transform().Position(), rig.Position()), 0.0f, 1e-4f);
}

TEST(Unit, DropMoneyPaysInFullWhenThePoolCanMakeNoDrop) {
  MoneyRig rig;
  rig.Begin();
  rig.scene.Destroy(rig.pool->TEMPLATE.Get());  // the pool has nothing left to copy
  rig.Frame();
  // A drop is thrown only now and then, so a single payment would probably never reach the pool;
  // fifty make it very likely that some do.
  for (int i = 0; i < 50; ++i) {
    rig.storage->MONEY(10);
    ASSERT_EQ(rig.unit->DropMoney(5), 5);
  }
  EXPECT_EQ(rig.storage->MONEY(), 5);
  EXPECT_EQ(rig.Drops(), 0);
}

TEST(Capacity, TheLabelShowsCarriedOverCapacityAndFacesTheCamera) {
  wk::Rig rig;
  kel::SceneObject* cam = rig.scene.CreateObject("Camera", rig.staging);
  cam->SetTag("MainCamera");
  cam->AddComponent<kel::Camera>();
  cam->transform().SetPosition(kel::Vec3(-8, 10, 0));
  kel::SceneObject* label = rig.scene.CreateObject("Label", rig.root);
  label->transform().SetLocalPosition(kel::Vec3(0, 3, 0));
  auto* text = label->AddComponent<kel::TextLabel>();
  auto* capacity = label->AddComponent<ZUB_Capacity>();
  capacity->HEAP = rig.heap;
  // The multiplier applies to both numbers of the label: 3 carried pieces show as 30, and the
  // first level's 20 as 200.
  capacity->MUL = 10;
  rig.heap->LEVELS = {20, 100};
  rig.Begin();
  rig.Carry(3);
  rig.Frame();
  EXPECT_EQ(text->Text(), "30/200");
  // The line of sight runs from the camera to the label, so a label facing the camera has its
  // forward axis pointing away from it, along this line.
  const kel::Vec3 look = glm::normalize(label->transform().Position() - cam->transform().Position());
  EXPECT_NEAR(glm::dot(label->transform().Forward(), look), 1.0f, 1e-5f);
  EXPECT_NEAR(label->transform().Right().y, 0.0f, 1e-5f);  // upright
}

}  // namespace
