// Money on the move: items flying to a pick-up, drops thrown out of the pool, record movers.

#include <gtest/gtest.h>

#include <cmath>

#include "core/zub_pull.h"
#include "economy/economy_rig.h"
#include "economy/zub_drop.h"
#include "economy/zub_pick_up.h"
#include "economy/zub_record.h"
#include "economy/zub_stuf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/content/scene_loader.h"
#include "platform/physics/sphere_collider.h"

namespace {

using econ::Log;

// Puts pick-ups and money items straight into the scene, so each test picks the distances and with
// them the flight times.
struct MoneyRig : econ::Rig {
  explicit MoneyRig(kel::KeyValueStore& store) : Rig(store) {}
  ZUB_PickUp* PickUp(const std::string& name, kel::Vec3 at) {
    kel::SceneObject* o = Object(name);
    o->transform().SetPosition(at);
    o->AddComponent<kel::BoxCollider>();
    // A pick-up rides on the worker or a bot: it moves, so static triggers see it.
    scene.System<kel::Physics>().SetMoving(*o);
    return o->AddComponent<ZUB_PickUp>();
  }
  ZUB_Stuf* Item(kel::Vec3 at, int32_t num) {
    kel::SceneObject* o = Object("Money item");
    o->transform().SetPosition(at);
    auto* trigger = o->AddComponent<kel::SphereCollider>();
    // A trigger, so a pick-up passing through is reported as a touch and is not blocked.
    trigger->SetIsTrigger(true);
    auto* stuf = o->AddComponent<ZUB_Stuf>();
    stuf->NUM = num;
    return stuf;
  }
};

TEST(MoneyItem, TwoPickUpsTouchingItInOneStepTheFirstTakesIt) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  MoneyRig r(store);
  // Both stand 0.3 from the item on opposite sides, so distance cannot decide between them.
  ZUB_PickUp* first = r.PickUp("First", kel::Vec3(0.3f, 0, 0));
  ZUB_PickUp* second = r.PickUp("Second", kel::Vec3(-0.3f, 0, 0));
  ZUB_Stuf* item = r.Item(kel::Vec3(0, 0, 0), 7);
  kel::Ref<ZUB_Stuf> alive = item;
  r.Begin();
  // Two frames are 1/30 s, longer than one physics step of 0.02 s.
  r.Frame(2);  // a physics step: both touch it
  ASSERT_TRUE(alive);
  EXPECT_EQ(item->_owner.Get(), first);
  EXPECT_NE(item->_owner.Get(), second);
  // With its collider off, the flying item cannot be touched and claimed again.
  EXPECT_FALSE(item->_collider->Enabled());
  // Two seconds leave ample time for so short a flight; a second taking would make the balance 14.
  r.Frame(120);
  EXPECT_FALSE(alive);
  EXPECT_EQ(r.storage->MONEY(), 7) << "taken once";
}

TEST(MoneyItem, ArrivesAboveTheMovingOwnerWhenItsTimeRunsOutAndIsTakenOneFrameLater) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 5);
  MoneyRig r(store);
  // Parked 30 units away so that it does not touch the item, since the test starts the flight
  // itself.
  ZUB_PickUp* owner = r.PickUp("Owner", kel::Vec3(30, 0, 0));
  ZUB_Stuf* item = r.Item(kel::Vec3(0, 0, 0), 10);
  kel::Ref<ZUB_Stuf> alive = item;
  const float dt = 0.25f;  // frames of a quarter second: the flight's steps come out exact
  // The rig's own Begin() would add a frame of 1/60 s and spoil the exact quarters.
  r.scene.Begin(*r.staging);
  r.Frame(1, dt);
  owner->transform().SetPosition(kel::Vec3(3, 0, 0));
  // The speed is 3 units a second, and the distance at this moment sets the flight's length. The
  // step inside the call brings it to 0.25 s and the next frame to 0.5 s.
  item->StartFly(owner);  // 3 units at 3 a second: one second; the first step runs at once
  r.Frame(1, dt);
  // Half way: above the straight line by the whole arc height.
  EXPECT_TRUE(kel::Approximately(item->transform().Position(), kel::Vec3(1.5f, 1.5f, 0)));
  owner->transform().SetPosition(kel::Vec3(3, 0, 3));  // the owner walks on: the flight follows
  // 0.75 s of the flight is over: still on the way, so nothing is paid yet.
  r.Frame(1, dt);
  EXPECT_EQ(r.storage->MONEY(), 5);
  r.Frame(1, dt);  // the time runs out: at the end point above the owner
  // The end point took over the owner's new z of 3 and lies 1 above it, although the flight began
  // towards z = 0.
  EXPECT_TRUE(kel::Approximately(item->transform().Position(), kel::Vec3(3, 1, 3)));
  EXPECT_EQ(r.storage->MONEY(), 5);
  ASSERT_TRUE(alive) << "not yet taken";
  r.log.clear();
  // Arriving and being taken are separate frames: the balance was still 5 on arrival and becomes 5
  // + 10 here.
  r.Frame(1, dt);
  EXPECT_EQ(r.storage->MONEY(), 15);
  EXPECT_EQ(r.log, (Log{"gui refresh"}));
  EXPECT_FALSE(alive) << "destroyed at the end of that frame";
}

TEST(MoneyItem, ValueZeroStillFliesAndRefreshesAndAnItemAtTheOwnerIsTakenAtOnce) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  MoneyRig r(store);
  ZUB_PickUp* owner = r.PickUp("Owner", kel::Vec3(30, 0, 0));
  ZUB_Stuf* zero = r.Item(kel::Vec3(27, 0, 0), 0);
  // Placed 20 units from the owner, so it stays out of reach while the first item flies.
  ZUB_Stuf* there = r.Item(kel::Vec3(50, 0, 0), 4);
  kel::Ref<ZUB_Stuf> zero_alive = zero, there_alive = there;
  r.Begin();
  // Drops the refreshes of the start, so the one expected below belongs to the item worth nothing.
  r.log.clear();
  zero->StartFly(owner);
  int frames = 0;
  for (; zero_alive && frames < 200; ++frames) r.Frame();
  // From 27 to 30 is 3 units at 3 a second, so 60 frames and the one that takes it.
  EXPECT_NEAR(frames, 61, 1) << "one second of flight, taken a frame later";
  EXPECT_EQ(r.log, (Log{"gui refresh"}));
  EXPECT_EQ(r.storage->MONEY(), 0);

  there->transform().SetPosition(owner->transform().Position());
  there->StartFly(owner);  // no way to go: taken inside the call
  // Read before any frame runs: with no distance there is no flight time, and the money is added
  // within StartFly. The object itself goes in the next frame.
  EXPECT_EQ(r.storage->MONEY(), 4);
  r.Frame();
  EXPECT_FALSE(there_alive);
}

TEST(MoneyDrop, LandsWithinItsDiscBelowTheStartAfterAFlightOfItsDistanceOverItsSpeed) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  MoneyRig r(store);
  kel::SceneObject* templates = r.Object("Templates");
  // Hiding the parent keeps the template from flying off itself; only the pool's copies are
  // thrown.
  templates->SetActive(false);
  kel::SceneObject* drop_template = r.Object("Drop", templates);
  drop_template->AddComponent<ZUB_Drop>();
  auto* pool = r.Object("Money pool")->AddComponent<ZUB_Pull>();
  pool->TEMPLATE = drop_template;
  // One copy is enough, since each flight ends before the next Get(); the size check at the end
  // shows that the same copy served all 40.
  pool->PRECREATED_NUM = 1;
  r.Begin();
  // A fixed seed makes the 40 landing points the same in every run.
  r.scene.Random().Seed(11);
  for (int i = 0; i < 40; ++i) {
    kel::SceneObject* copy = pool->Get();
    // The start is set after Get() has already switched the copy on. The target height of 6, which
    // is 10 less a fall of 4, shows that the drop reads its position later than that.
    copy->transform().SetPosition(kel::Vec3(0, 10, 0));
    auto* drop = copy->GetComponent<ZUB_Drop>();
    int frames = 0;
    // The copy goes inactive when the drop hands itself back to the pool, and that ends the
    // flight. The limit stops a drop that never lands.
    while (copy->ActiveSelf() && frames < 1000) {
      r.Frame();
      ++frames;
    }
    const kel::Vec3 to = drop->_trg_pos;
    EXPECT_FLOAT_EQ(to.y, 6.0f);
    // The small margin is for float rounding at the rim of the disc, whose radius is 5.
    EXPECT_LE(std::hypot(to.x, to.z), 5.0f + 1e-4f);
    // Shortest flight: straight down 4 units at 7 a second, about 0.57 s. The longest, checked
    // next, ends on the rim: the root of 4 * 4 + 5 * 5 = 41 is about 6.4 units.
    EXPECT_GE(drop->_start_time, 4.0f / 7.0f - 1e-5f);
    EXPECT_LE(drop->_start_time, std::sqrt(41.0f) / 7.0f + 1e-5f);  // about 0.91 s
    EXPECT_NEAR(frames * econ::kDt, drop->_start_time, 2 * econ::kDt);
    EXPECT_FALSE(drop->_started) << "the pool has it back; the next activation is a new flight";
  }
  EXPECT_EQ(pool->_pull.size(), 1u);
}

// A mover with the given points as its route and a hidden cash object that it shows on arrival.
struct RecordRig : econ::Rig {
  ZUB_Record* record;
  kel::SceneObject* cash;
  explicit RecordRig(kel::KeyValueStore& store, std::vector<kel::Vec3> points) : Rig(store) {
    kel::SceneObject* o = Object("Record");
    record = o->AddComponent<ZUB_Record>();
    cash = Object("Cash");
    cash->SetActive(false);
    record->CASH = cash;
    float yaw = 0;
    for (const kel::Vec3& p : points) {
      kel::SceneObject* point = Object("Point");
      point->transform().SetPosition(p);
      // The yaw grows by 90 with each point: 90 at the first, 180 at the second. This lets a test
      // tell from the rotation which point the mover has turned to.
      point->transform().SetRotation(kel::FromEuler(kel::Vec3(0, yaw += 90, 0)));
      record->POINTS.push_back(&point->transform());
    }
  }
};

TEST(RecordMover, WithoutPointsItNeverMovesAndShowsNothing) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  RecordRig r(store, {});
  r.Begin();
  r.Frame(60);
  EXPECT_TRUE(kel::Approximately(r.record->transform().Position(), kel::Vec3(0)));
  EXPECT_FALSE(r.cash->ActiveSelf());
}

TEST(RecordMover, TravelsAtTenUnitsASecondTurningAtEachPointAndShowsItsCashAtTheEnd) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  {
    RecordRig r(store, {kel::Vec3(5, 0, 0)});
    r.Begin();  // each frame 1/6 unit
    r.Frame(28);
    // Begin() already ran one frame, so this is the 29th: 29 / 6 is about 4.83, just short of the
    // point at 5.
    EXPECT_NEAR(r.record->transform().Position().x, 29.0f / 6.0f, 1e-3f);
    EXPECT_FALSE(r.cash->ActiveSelf());
    // The 30th frame covers exactly 5 units, and the cash shows in the same frame as the arrival.
    r.Frame();
    EXPECT_TRUE(kel::Approximately(r.record->transform().Position(), kel::Vec3(5, 0, 0)));
    EXPECT_TRUE(r.cash->ActiveSelf());
    EXPECT_FALSE(r.record->_current_point);
  }
  RecordRig r(store, {kel::Vec3(1, 0, 0), kel::Vec3(1, 0, 4)});
  r.Begin();
  // With the frame inside Begin() that makes six, and 6 / 6 = 1 unit is the first point.
  r.Frame(5);  // at the first point: it turns towards the second's rotation over 0.2 s
  EXPECT_TRUE(kel::Approximately(r.record->transform().Position(), kel::Vec3(1, 0, 0)));
  // The list is empty although the second point is still ahead: a point leaves it on becoming the
  // target, not on being reached.
  EXPECT_TRUE(r.record->POINTS.empty());
  // 13 frames are about 0.22 s, just over the 0.2 s the turn takes.
  r.Frame(13);
  EXPECT_NEAR(kel::ToEuler(r.record->transform().Rotation()).y, 180.0f, 0.5f);
  EXPECT_FALSE(r.cash->ActiveSelf());
  // The second leg is 4 units, or 24 frames, so 30 more are enough; the cash stays hidden until
  // this last point.
  r.Frame(30);
  EXPECT_TRUE(kel::Approximately(r.record->transform().Position(), kel::Vec3(1, 0, 4)));
  EXPECT_TRUE(r.cash->ActiveSelf());
}

}  // namespace

namespace {

// The flight time is distance over speed, so only a speed above zero gives a flight that ends.
// Loading refuses the rest before any item can fly.
TEST(MoneyFlights, AFileWithASpeedOfZeroOrLessIsRefusedNamingTheSetting) {
  struct Case {
    const char* component;
    const char* speed;
    bool loads;
  };
  // Each component gets one speed that loads and one that does not, with zero and a negative value
  // shared between the two.
  const Case cases[] = {{"ZUB_Stuf", "3", true}, {"ZUB_Stuf", "0", false}, {"ZUB_Drop", "-1", false},
                        {"ZUB_Drop", "7", true}};
  for (const Case& c : cases) {
    kel::Scene scene;
    kel::LoadError error;
    // The speed goes into the JSON without quotes, so it is read as a number and is the only
    // setting in the component.
    const std::string text = std::string(R"({"name": "money", "objects": [{"name": "Money", "components": [{"type": ")") +
                             c.component + R"(", "_SPEED": )" + c.speed + "}]}]}";
    EXPECT_EQ(kel::SceneLoader::LoadText(scene, text, "money.json", ".", error), c.loads) << c.component << " " << c.speed;
    if (!c.loads) {
      // The message has to name the setting, so that whoever edits the level file can find it.
      EXPECT_NE(error.ToString().find("_SPEED"), std::string::npos) << error.ToString();
    }
  }
}

}  // namespace
