// The guide arrow: its goals (shop, first unfinished block, filling place), its strict distances,
// and its guidance step saved across starts.

#include <gtest/gtest.h>

#include "carrying/zub_heap.h"
#include "economy/economy_rig.h"
#include "economy/zub_arrow.h"
#include "repair/zub_block.h"
#include "repair/zub_block_union.h"
#include "repair/zub_brush.h"
#include "repair/zub_repair.h"
#include "worker/zub_animation.h"
#include "worker/zub_equipment.h"

namespace {

/// A worker whose view's brush pays from a heap, a repair level of one union of two blocks at
/// x = 20 and 30, the filling place at z = -20, the shop at z = 20, and the arrow with its view.
struct ArrowRig : econ::Rig {
  ZUB_Heap* heap;
  ZUB_Arrow* arrow;
  kel::SceneObject* view;
  ZUB_Block* blocks[2];
  kel::SceneObject* full;
  kel::SceneObject* shop;

  // Wires up the scene but does not start it: each test calls Begin itself. Values that a test
  // wants the arrow to start from are put in the store before the rig is built.
  explicit ArrowRig(kel::KeyValueStore& store) : Rig(store) {
    kel::SceneObject* worker = Object("Worker");
    heap = worker->AddComponent<ZUB_Heap>();
    heap->LEVELS = {1};
    kel::SceneObject* slot = Object("Slot", worker);
    slot->SetActive(false);
    heap->ROCKS.push_back(slot->AddComponent<ZUB_Piece>());
    kel::SceneObject* body = Object("View", worker);
    auto* anim = body->AddComponent<ZUB_Animation>();
    kel::SceneObject* gear = Object("Shovel", body);
    gear->SetActive(false);
    ZUB_BrusView entry;
    entry.VIEW = gear->AddComponent<ZUB_Equipment>();
    anim->VIEW_LIST.push_back(entry);
    // The arrow is given no heap directly. The rig links them through ANIM: its VIEW_LIST entry
    // holds the gear, and the brush below that gear points to the heap that Carry changes.
    Object("Brush", gear)->AddComponent<ZUB_Brush>()->HEAP = heap;

    kel::SceneObject* road = Object("Road");
    auto* repair = road->AddComponent<ZUB_Repair>();
    installer->REPAIR = repair;
    kel::SceneObject* u = Object("Union", road);
    u->SetActive(false);
    repair->BLOCKS.push_back(u->AddComponent<ZUB_BlockUnion>());
    for (int i = 0; i < 2; ++i) {
      kel::SceneObject* b = Object("Block " + std::to_string(i), u);
      // Block 0 lands at x = 20 and block 1 at x = 30, so the two are 10 apart and standing close
      // to one does not count as reaching the other.
      b->transform().SetPosition(kel::Vec3(20.0f + 10.0f * static_cast<float>(i), 0, 0));
      blocks[i] = b->AddComponent<ZUB_Block>();
    }
    full = Object("Fill here");
    full->transform().SetPosition(kel::Vec3(0, 0, -20));
    shop = Object("Shop");
    shop->transform().SetPosition(kel::Vec3(0, 0, 20));

    kel::SceneObject* a = Object("Arrow");
    arrow = a->AddComponent<ZUB_Arrow>();
    view = Object("Arrow view", a);
    arrow->FULL = &full->transform();
    arrow->SHOP = &shop->transform();
    arrow->VIEW = view;
    arrow->ANIM = anim;
  }
  // Sets the heap's content directly, without any pick-up. Clearing first keeps it at one piece
  // however often this is called with true.
  void Carry(bool carrying) {
    heap->_ready.clear();
    if (carrying) heap->_ready.push_back(heap->ROCKS[0]);
  }
  /// Puts the arrow at `at` and runs one frame.
  void At(kel::Vec3 at) {
    arrow->transform().SetPosition(at);
    Frame();
  }
  bool Shown() const { return view->ActiveSelf(); }
  // Reads through the game's storage, which takes the bare name, while tests that fill the store
  // beforehand use econ::Key.
  int32_t Saved() { return storage->Load("ARROW"); }
};

TEST(Arrow, ReachingABlockIsStrictlyCloserThanFiveAndHidesTheArrowFromThen) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  ArrowRig r(store);
  r.Begin();
  r.Carry(true);
  // Six away from block 0, which lies at z = 0: outside the limit of 5, so the arrow shows. Its
  // angle is 0 because the direction from block to arrow is +z; aiming at the block would give
  // 180.
  r.At(kel::Vec3(20, 0, 6));
  EXPECT_EQ(r.arrow->_step, 0);
  EXPECT_EQ(r.Saved(), 0);
  EXPECT_TRUE(r.Shown());
  EXPECT_NEAR(kel::ToEuler(r.arrow->transform().Rotation()).y, 0.0f, 0.01f) << "turned from the block to itself";
  r.At(kel::Vec3(20, 0, 5));  // exactly 5: hidden, and not reached
  EXPECT_FALSE(r.Shown());
  EXPECT_EQ(r.arrow->_step, 0);
  // Being hidden at exactly 5 does not last: at 5.5 the arrow is back, since the step has not
  // moved.
  r.At(kel::Vec3(20, 0, 5.5f));
  EXPECT_TRUE(r.Shown());
  // 4.9 is below 5, so the step goes from 0 to 1 and is saved at once.
  r.At(kel::Vec3(20, 0, 4.9f));
  EXPECT_EQ(r.arrow->_step, 1);
  EXPECT_EQ(r.Saved(), 1);
  r.At(kel::Vec3(20, 0, 9));
  EXPECT_FALSE(r.Shown()) << "a reached step hides the way to blocks";
  // The first block is done: the goal is the next one; a new union guides again.
  r.blocks[0]->_complete = true;
  // The stage signal sets the step back to 0 and saves it, which lets blocks be shown again.
  // Without it, the step of 1 would keep the arrow hidden.
  r.scene.Signals().Fire(ZUB_SignalLevel(ZUB_LevelState::stage, 0));
  EXPECT_EQ(r.Saved(), 0);
  r.At(kel::Vec3(30, 0, 9));
  EXPECT_TRUE(r.Shown());
  r.Carry(false);
  r.At(kel::Vec3(30, 0, 9));
  EXPECT_FALSE(r.Shown()) << "empty heap, step 0: the filling place is never shown";
}

TEST(Arrow, TheShopIsTheGoalFromTwoHundredMoneyUntilTheFirstSpending) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  // A stored 0 skips the first-run step of -1, at which the filling place would be shown.
  store.Set(econ::Key("ARROW"), 0);
  store.Set(econ::kMoneyKey, 199);
  ArrowRig r(store);
  r.Begin();
  r.At(kel::Vec3(0, 0, 0));
  EXPECT_FALSE(r.Shown()) << "199: the goal is the filling place, hidden at step 0";
  // The limit is inclusive: 199 was not enough, 200 is.
  r.storage->MONEY(200);
  r.At(kel::Vec3(0, 0, 0));
  EXPECT_TRUE(r.Shown());
  // The shop is at z = 20 and the arrow at 0, so the direction from shop to arrow is -z, an angle
  // of 180.
  EXPECT_NEAR(kel::ToEuler(r.arrow->transform().Rotation()).y, 180.0f, 0.01f);
  r.At(kel::Vec3(0, 0, 15));  // exactly 5 from the shop
  EXPECT_FALSE(r.Shown());
  EXPECT_EQ(r.arrow->_step, 0);
  // 20 - 16 = 4, which is under the strict limit of 5.
  r.At(kel::Vec3(0, 0, 16));  // nearer: the step advances at the shop too
  EXPECT_EQ(r.arrow->_step, 1);
  r.storage->MONEY(150);  // spending fires buy
  EXPECT_EQ(r.storage->Load("CAN_BUY"), 0);
  // 900 is above 200 again, but the drop from 200 to 150 has cleared CAN_BUY, and earning more
  // does not set it back.
  r.storage->MONEY(900);
  r.At(kel::Vec3(0, 0, 0));
  EXPECT_FALSE(r.Shown()) << "no shop goal until the next start";
}

TEST(Arrow, RestartedAtStepOneWithMoneyItShowsTheShopThenStaysHiddenUntilTheNextUnion) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::Key("ARROW"), 1);
  store.Set(econ::kMoneyKey, 500);
  ArrowRig r(store);
  r.Begin();
  // With material carried the goal would be a block; at 500 money the shop goes first, and a step
  // of 1 does not hide it.
  r.Carry(true);
  r.At(kel::Vec3(0, 0, 0));
  EXPECT_TRUE(r.Shown());
  EXPECT_NEAR(kel::ToEuler(r.arrow->transform().Rotation()).y, 180.0f, 0.01f) << "towards the shop";
  // 380 is still above 200: it is the spending, not the amount left, that ends the shop goal.
  r.storage->MONEY(380);
  // Tries both remaining goals, a block when carrying and the filling place when empty; step 1
  // hides both.
  for (bool carrying : {true, false}) {
    r.Carry(carrying);
    r.At(kel::Vec3(0, 0, 0));
    EXPECT_FALSE(r.Shown());
  }
  EXPECT_EQ(r.Saved(), 1);
  r.Carry(true);
  r.scene.Signals().Fire(ZUB_SignalLevel(ZUB_LevelState::stage, 0));
  r.At(kel::Vec3(0, 0, 0));
  EXPECT_TRUE(r.Shown());
  EXPECT_EQ(r.Saved(), 0);
}

TEST(Arrow, TheFirstRunShowsTheFillingPlaceAndAUnionWithoutUnfinishedBlocksChangesNothing) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  // The store has no ARROW value, so the arrow begins at step -1.
  ArrowRig r(store);
  r.Begin();
  r.At(kel::Vec3(0, 0, 0));
  EXPECT_EQ(r.arrow->_step, -1);
  EXPECT_TRUE(r.Shown()) << "first run: the way to the filling place";
  // Four from the filling place at z = -20: close enough to hide the arrow, but arriving there
  // does not advance the step as arriving at a block or the shop does.
  r.At(kel::Vec3(0, 0, -16));
  EXPECT_FALSE(r.Shown());
  EXPECT_EQ(r.Saved(), -1) << "nothing saved before the worker carries material";
  r.At(kel::Vec3(0, 0, 0));
  // Carrying material moves the step from -1 to 0, even though both blocks are finished and there
  // is nothing to point at.
  r.Carry(true);
  r.blocks[0]->_complete = true;
  r.blocks[1]->_complete = true;
  const kel::Quat before = r.arrow->transform().Rotation();
  // The arrow is moved sideways as well, so aiming from any of the rig's places would turn it; an
  // unchanged rotation proves that no goal was used.
  r.At(kel::Vec3(5, 0, 5));
  EXPECT_EQ(r.arrow->_step, 0);
  EXPECT_EQ(r.Saved(), 0);
  EXPECT_TRUE(r.Shown()) << "no goal this tick: the view stays as it was";
  EXPECT_EQ(r.arrow->transform().Rotation(), before);
}

}  // namespace
