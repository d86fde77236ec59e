// Unlock holders: paying at their rate from the player's unit while it stands in them, and
// switching their objects once, at every later start too.

#include <gtest/gtest.h>

#include "unit/zub_unit.h"
#include "economy/economy_rig.h"
#include "economy/zub_holder.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"
#include "support/log_capture.h"

namespace {

using econ::Log;
// At a rate of 10 one money falls due every 0.1 s, which is five of these steps.
constexpr float kStep = 0.02f;  // frames of one physics step each

// A holder whose zone lies at the origin, with one object to switch on, one to switch off, and a
// worker that is moved in and out by setting its position.
struct HolderRig : econ::Rig {
  ZUB_Holder* holder;
  // Goes empty when the holder is destroyed. Check it before using `holder`, or `text` and `bar`,
  // which are children of the holder's object.
  kel::Ref<ZUB_Holder> alive;
  kel::TextLabel* text;
  kel::Image* bar;
  kel::SceneObject* born;
  kel::SceneObject* dies;
  kel::SceneObject* worker;
  ZUB_Unit* unit;

  HolderRig(kel::KeyValueStore& store, int32_t price, int32_t rate, bool cheat = false) : Rig(store, cheat) {
    kel::SceneObject* zone = Object("Holder");
    auto* trigger = zone->AddComponent<kel::BoxCollider>();
    trigger->size = kel::Vec3(4, 2, 4);
    trigger->SetIsTrigger(true);
    holder = zone->AddComponent<ZUB_Holder>();
    alive = holder;
    holder->SAVE_NAME = "HOLDER_1";
    holder->NUM_NEED = price;
    holder->NUM_PER_SECOND = rate;
    kel::SceneObject* canvas = Object("Canvas", zone);
    text = Object("Text", canvas)->AddComponent<kel::TextLabel>();
    bar = Object("Bar", canvas)->AddComponent<kel::Image>();
    born = Object("Asphalt station");
    // The two targets start in opposite states, so a finished holder shows as a change in both.
    born->SetActive(false);
    dies = Object("Fence");
    holder->TO_BORN = {born};
    holder->TO_DIE = {dies};
    worker = Object("Worker");
    worker->AddComponent<kel::BoxCollider>();
    unit = worker->AddComponent<ZUB_Unit>();
    // The worker starts 20 units off, far outside a zone 4 wide, so the first frame takes nothing
    // unless a test calls In() before it.
    Away();
  }
  void In() { worker->transform().SetPosition(kel::Vec3(0, 0, 0)); }
  void Away() { worker->transform().SetPosition(kel::Vec3(20, 0, 0)); }
  void Steps(int n) { Frame(n, kStep); }
};

TEST(Holder, PaysOneMoneyATenthOfASecondAndFinishesAfterFiveSeconds) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 100);
  // Made before the rig, so that it catches everything the holder logs.
  test::LogCapture lines;
  HolderRig r(store, 50, 10);
  r.Begin();
  EXPECT_EQ(r.text->Text(), "0/50");
  EXPECT_EQ(r.bar->FillAmount(), 0.0f);
  r.In();
  Log shown;
  int steps = 0;
  // 400 steps are 8 s; the limit ends the loop if the holder never finishes its 5 s (50 money at
  // 10 a second).
  while (r.alive && steps < 400) {
    r.Steps(1);
    ++steps;
    // The label goes with the holder, so it is read only after checking that the holder outlived
    // the step. Repeated texts are skipped, leaving one entry for each change.
    if (r.alive && (shown.empty() || shown.back() != r.text->Text())) shown.push_back(r.text->Text());
  }
  EXPECT_NEAR(steps * kStep, 5.0f, 0.1f);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "0/50");  // the first step inside only enters
  EXPECT_EQ(shown[1], "1/50");
  EXPECT_EQ(shown[2], "2/50");
  // The 50 texts run from 0/50 to 49/50.
  EXPECT_EQ(shown.size(), 50u) << "one money at a time; the holder is gone in the frame it shows 50/50";
  EXPECT_EQ(r.storage->MONEY(), 50);
  EXPECT_TRUE(r.born->ActiveSelf());
  EXPECT_FALSE(r.dies->ActiveSelf());
  EXPECT_EQ(store.Get(econ::Key("HOLDER_1"), -1), 0);
  EXPECT_TRUE(lines.Contains("Destroy"));
}

TEST(Holder, AShortPaymentTakesWhatIsLeftAndStillUsesUpItsTime) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 3);
  HolderRig r(store, 50, 250);  // one physics step makes 5 due
  r.Begin();
  r.In();
  r.Steps(2);  // the first step inside only enters
  EXPECT_EQ(r.holder->_num, 3);
  EXPECT_EQ(r.storage->MONEY(), 0);
  EXPECT_NEAR(r.holder->_time, 0.0f, 1e-6f) << "5 / 250 taken off however much was paid";
  EXPECT_EQ(r.text->Text(), "3/50");
  EXPECT_FLOAT_EQ(r.bar->FillAmount(), 3.0f / 50.0f);
  r.Steps(20);
  EXPECT_EQ(r.holder->_num, 3) << "nothing more until money comes back";
  r.storage->MONEY(10);
  r.Steps(2);
  // At 5 due in a step, two steps are enough to take all 10: 3 + 10 = 13.
  EXPECT_EQ(r.holder->_num, 13);
  EXPECT_EQ(r.storage->MONEY(), 0);
}

TEST(Holder, LeavingAndComingBackKeepsWhatWasPaidAndTheLeftoverTime) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 100);
  HolderRig r(store, 50, 10);
  r.Begin();
  r.In();
  // 18 steps are 0.36 s, long enough for a few payments but well short of the full price.
  r.Steps(18);
  const int32_t paid = r.holder->_num;
  const float left = r.holder->_time;
  EXPECT_GT(paid, 0);
  r.Away();
  // A full second outside would make 10 more due if the time ran on without the unit.
  r.Steps(50);
  EXPECT_EQ(r.holder->_num, paid);
  EXPECT_FLOAT_EQ(r.holder->_time, left);
  r.In();
  r.Steps(30);
  EXPECT_GT(r.holder->_num, paid);
  // Whatever left the balance has to be in the holder, over both visits together.
  EXPECT_EQ(r.storage->MONEY(), 100 - r.holder->_num);
}

TEST(Holder, ARateOfZeroNeverPays) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 100);
  HolderRig r(store, 50, 0);
  r.Begin();
  r.In();
  // Six seconds inside, longer than a rate of 10 needs for the whole price.
  r.Steps(300);
  EXPECT_EQ(r.holder->_num, 0);
  EXPECT_EQ(r.storage->MONEY(), 100);
  EXPECT_TRUE(r.alive);
}

TEST(Holder, APaidHolderSwitchesAndRemovesItselfAtEveryLaterStartTakingNothing) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 100);
  // A saved 0 marks the holder as paid, the same value a finished payment writes.
  store.Set(econ::Key("HOLDER_1"), 0);
  // The second round proves that the first start left the record in place.
  for (int start = 0; start < 2; ++start) {
    test::LogCapture lines;
    // At 1000 a second one step would make 20 due, so a wrongly charged payment would show at
    // once.
    HolderRig r(store, 50, 1000);
    r.In();  // the worker starts inside: a paid holder takes nothing
    // Only wakes the scene and runs no frame. The holder has asked for its removal by now but
    // still exists, so its label can be read below.
    r.scene.Begin(*r.staging);
    EXPECT_TRUE(r.born->ActiveSelf()) << "switched during wake";
    EXPECT_FALSE(r.dies->ActiveSelf());
    EXPECT_TRUE(lines.Contains("Destroy"));
    EXPECT_EQ(r.text->Text(), "0/50");
    r.Steps(3);
    EXPECT_FALSE(r.alive);
    EXPECT_EQ(r.storage->MONEY(), 100);
    EXPECT_EQ(store.Get(econ::Key("HOLDER_1"), -1), 0);
  }
}

TEST(Holder, WithTheCheatSwitchItUnlocksButIsLockedAgainAtTheNextStart) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  {
    HolderRig r(store, 50, 1000, true);
    r.Begin();
    r.In();
    // One step makes 20 due, so the price goes as 20, 20 and 10 after the step that only enters;
    // five steps cover it.
    r.Steps(5);
    EXPECT_FALSE(r.alive);
    EXPECT_TRUE(r.born->ActiveSelf());
  }
  // The -1 is the default for a missing key: the cheat's unlock never reached the store.
  EXPECT_EQ(store.Get(econ::Key("HOLDER_1"), -1), -1);
  HolderRig again(store, 50, 1000);
  again.Begin();
  EXPECT_TRUE(again.alive);
  EXPECT_FALSE(again.born->ActiveSelf());
}

}  // namespace
