// Shop stations: buying levels with stored money, upgrading the heap and other upgradeables,
// saving and restoring the level, and the trigger that opens the shop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrying/zub_heap.h"
#include "core/izub_upgradeable.h"
#include "economy/zub_shop.h"
#include "economy/zub_upgrade.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene.h"
#include "economy/economy_rig.h"
#include "platform/storage/key_value_store.h"
#include "unit/zub_unit.h"

namespace {

using econ::Log;

/// An upgradeable that writes what it is given, and can be made not ready.
class FakeUpgradeable : public kel::Component, public IZUB_Upgradeable {
 public:
  // Not owned. It has no null check in Upgrade(), so it must be set before anything can upgrade
  // this object; ShopRig points it at its own `upgrades`.
  Log* log = nullptr;
  bool ready = true;
  bool Ready() override { return ready; }
  void Upgrade(int32_t val) override { log->push_back("upgrade " + std::to_string(val)); }
};

/// One start of a level with a storage and one shop station on `store` (which outlives it).
struct ShopRig : econ::Rig {
  // The scene makes these objects and components; the rig only keeps plain pointers to them and
  // deletes none itself.
  ZUB_Shop* shop;
  ZUB_Heap* heap;
  FakeUpgradeable* other;
  kel::TextLabel* price;
  kel::TextLabel* val;
  kel::Button* btn;
  kel::SceneObject* max;
  Log upgrades;  // what the other upgradeable is given

  // Builds the objects but starts nothing: a test may still change the station's lists or
  // readiness, or add objects, before it calls Begin().
  explicit ShopRig(kel::KeyValueStore& store, bool cheat = false) : econ::Rig(store, cheat) {
    kel::SceneObject* worker = scene.CreateObject("Worker", staging);
    heap = worker->AddComponent<ZUB_Heap>();
    // Six slots, as many as the top entry of the heap's LEVELS below, so every level has enough
    // pieces behind it.
    for (int i = 0; i < 6; ++i) {
      kel::SceneObject* s = scene.CreateObject("Slot", worker);
      s->SetActive(false);
      heap->ROCKS.push_back(s->AddComponent<ZUB_Piece>());
    }
    // Indexed by the heap's level: after "upgrade 1" the level is 1 and MaxPieces() is LEVELS[1],
    // 4.
    heap->LEVELS = {2, 4, 6};
    other = scene.CreateObject("Other", staging)->AddComponent<FakeUpgradeable>();
    other->log = &upgrades;

    kel::SceneObject* station = scene.CreateObject("Shop", staging);
    shop = station->AddComponent<ZUB_Shop>();
    shop->SAVE_NAME = "SHOP_HEAP";
    // Each entry is the value handed to the upgradeables, then the price: {1, 50} is shown as "$50
    // +1". The heap takes that value as its new level.
    shop->LEVELS = {{1, 50}, {2, 120}};
    // The entries are scene objects, not components, and one purchase gives the same value to
    // both.
    shop->UGRADE = {worker, &other->Owner()};
    price = scene.CreateObject("Price", station)->AddComponent<kel::TextLabel>();
    val = scene.CreateObject("Val", station)->AddComponent<kel::TextLabel>();
    btn = scene.CreateObject("Buy", station)->AddComponent<kel::Button>();
    max = scene.CreateObject("Max", station);
    shop->PRICE = price;
    shop->VAL = val;
    shop->BTN = btn;
    shop->MAX = max;
  }

  void RefreshSignal() { scene.Signals().Fire(ZUB_SignalGui(ZUB_DoGUI::refresh)); }
  /// "$50 +1 buy" or "max": what the station shows.
  std::string Shown() const {
    // Button and marker are read independently, so a station wrongly showing both gives "$50 +1
    // buy max" and fails the comparison, while one showing neither gives "".
    std::string s;
    if (btn->Owner().ActiveSelf()) s += price->Text() + " " + val->Text() + " buy";
    if (max->ActiveSelf()) s += s.empty() ? "max" : " max";
    return s;
  }
};

using econ::kMoneyKey;
// Ends in the station's SAVE_NAME. The number kept here is the index in LEVELS of the last level
// bought, so 0 means the first level is owned, not that nothing is.
constexpr const char* kShopKey = "ZUB_KELDRON_7__SHOP_HEAP";

TEST(Shop, BuysLevelsWithMoneyAndRestoresThemAtTheNextStart) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  // Enough for the first price only: 60 - 50 leaves 10, short of the 120 that follows.
  store.Set(kMoneyKey, 60);
  {
    ShopRig r(store);
    r.Begin();
    EXPECT_TRUE(r.upgrades.empty());  // nothing saved, nothing restored
    r.RefreshSignal();
    EXPECT_EQ(r.Shown(), "$50 +1 buy");
    EXPECT_TRUE(r.btn->Click());
    EXPECT_EQ(r.storage->MONEY(), 10);
    EXPECT_EQ(r.upgrades, (Log{"upgrade 1"}));
    EXPECT_EQ(r.heap->GetLevel(), 1);
    EXPECT_EQ(r.heap->MaxPieces(), 4);
    EXPECT_EQ(store.Get(kShopKey, -1), 0);
    // Read without another RefreshSignal(): the purchase itself must bring the display up to date.
    EXPECT_EQ(r.Shown(), "$120 +2 buy");
    // Short of the price: nothing happens.
    r.btn->Click();
    EXPECT_EQ(r.storage->MONEY(), 10);
    EXPECT_EQ(r.upgrades.size(), 1u);
    EXPECT_EQ(store.Get(kShopKey, -1), 0);
    // The last level: the button goes and the marker shows.
    r.storage->MONEY(r.storage->MONEY() + 190);
    // 10 left over plus 190 makes 200, and the price of 120 leaves 80.
    r.btn->Click();
    EXPECT_EQ(r.storage->MONEY(), 80);
    EXPECT_EQ(r.upgrades, (Log{"upgrade 1", "upgrade 2"}));
    EXPECT_EQ(store.Get(kShopKey, -1), 1);
    EXPECT_EQ(r.Shown(), "max");
  }
  // A second start on the same store. Only the last bought value is handed out again, not "upgrade
  // 1" and then "upgrade 2", so a value has to mean a whole level rather than a step up.
  ShopRig again(store);
  again.Begin();
  EXPECT_EQ(again.upgrades, (Log{"upgrade 2"}));
  EXPECT_EQ(again.heap->GetLevel(), 2);
  again.RefreshSignal();
  EXPECT_EQ(again.Shown(), "max");
}

TEST(Shop, AnObjectThatIsNotReadyHidesTheButton) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(kMoneyKey, 1000);
  ShopRig r(store);
  // One object that is not ready is enough to hide the button, since the money covers either
  // price.
  r.other->ready = false;
  r.Begin();
  r.RefreshSignal();
  EXPECT_EQ(r.Shown(), "");
  r.other->ready = true;
  r.RefreshSignal();
  EXPECT_EQ(r.Shown(), "$50 +1 buy");
}

TEST(Shop, AnEntryWithoutAnUpgradeableIsClearedAndTheOthersStillGetTheValue) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(kMoneyKey, 100);
  ShopRig r(store);
  kel::SceneObject* plain = r.scene.CreateObject("Plain", r.staging);
  // Put first, so the station has to get past the bad entry to reach the heap and the other
  // upgradeable.
  r.shop->UGRADE.insert(r.shop->UGRADE.begin(), plain);
  r.Begin();  // the storage's first refresh reaches the station
  // The entry is emptied in place, not erased: after an erase, index 0 would hold the worker and
  // this would fail.
  EXPECT_FALSE(r.shop->UGRADE[0]);
  r.RefreshSignal();
  r.btn->Click();
  EXPECT_EQ(r.upgrades, (Log{"upgrade 1"}));
  EXPECT_EQ(r.heap->GetLevel(), 1);
}

TEST(Shop, SavedLevelsThatDoNotFitTheTable) {
  struct Case {
    int32_t saved;
    const char* shown;
    const char* restored;  // empty: nothing
  };
  const Case cases[] = {
      {-1, "$50 +1 buy", ""},
      {0, "$120 +2 buy", "upgrade 1"},
      {7, "max", "upgrade 2"},  // levels were taken off the table since: the last one stands
      {-9, "$50 +1 buy", ""},
  };
  // A fresh store for each case. Saved 0 restores LEVELS[0], value 1, and offers LEVELS[1] at
  // $120; saved 7 is past the end and counts as index 1, value 2; negative numbers count as
  // nothing bought.
  for (const Case& c : cases) {
    kel::KeyValueStore store;
    store.OpenInMemory();
    store.Set(kMoneyKey, 1000);
    store.Set(kShopKey, c.saved);
    ShopRig r(store);
    r.Begin();
    r.RefreshSignal();
    EXPECT_EQ(r.Shown(), c.shown) << c.saved;
    // An empty `restored` has to become an empty log, because Log{""} would hold one empty entry
    // and never match.
    EXPECT_EQ(r.upgrades, std::string(c.restored).empty() ? Log{} : Log{c.restored}) << c.saved;
  }
}

TEST(Shop, AStationWithoutLevelsShowsItsMarkerOnly) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  ShopRig r(store);
  r.shop->LEVELS.clear();
  r.Begin();
  r.RefreshSignal();
  EXPECT_EQ(r.Shown(), "max");
  r.btn->Click();  // hidden: no click reaches the station
  EXPECT_TRUE(r.upgrades.empty());
}

TEST(Shop, WithTheCheatSwitchPurchasesAreForgotten) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  {
    ShopRig r(store, /*cheat=*/true);
    r.Begin();
    r.RefreshSignal();
    r.btn->Click();
    EXPECT_EQ(r.upgrades, (Log{"upgrade 1"}));
    EXPECT_EQ(r.storage->MONEY(), 1000000 - 50);
  }
  // -1 is the fallback passed to Get, so the purchase left no saved level behind.
  EXPECT_EQ(store.Get(kShopKey, -1), -1);
  ShopRig again(store);
  again.Begin();
  EXPECT_TRUE(again.upgrades.empty());
}

TEST(Upgrade, OpensTheShopWhenThePlayersUnitWalksIn) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  ShopRig r(store);
  kel::SceneObject* trigger = r.scene.CreateObject("Upgrade", r.staging);
  auto* box = trigger->AddComponent<kel::BoxCollider>();
  box->size = kel::Vec3(2.0f);
  box->SetIsTrigger(true);
  trigger->AddComponent<ZUB_Upgrade>();
  kel::SceneObject* bot = r.scene.CreateObject("Bot", r.staging);
  bot->transform().SetPosition(kel::Vec3(10.0f, 0.0f, 0.0f));
  bot->AddComponent<kel::SphereCollider>();
  kel::SceneObject* player = r.scene.CreateObject("Player", r.staging);
  player->transform().SetPosition(kel::Vec3(-10.0f, 0.0f, 0.0f));
  player->AddComponent<kel::SphereCollider>();
  // The unit sits on a child of the object with the collider, so the trigger must find it below
  // what walked in, not just on it.
  r.scene.CreateObject("Body", player)->AddComponent<ZUB_Unit>();
  r.Begin();
  // Drops whatever the start logged, so that only the trigger's own entries are compared.
  r.log.clear();
  bot->transform().SetPosition(kel::Vec3(0.0f));
  r.scene.Frame(0.02f);
  EXPECT_TRUE(r.log.empty());  // no unit on the bot: nothing
  player->transform().SetPosition(kel::Vec3(0.5f, 0.0f, 0.0f));
  r.scene.Frame(0.02f);
  r.scene.Frame(0.02f);  // staying inside opens nothing more
  EXPECT_EQ(r.log, (Log{"gui open_shop"}));
}

}  // namespace
