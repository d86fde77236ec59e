// The game core: composition, saved money and integers, the pool and the shared helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <fstream>

#include "core/list_extension.h"
#include "game/main_installer.h"
#include "core/zub_main.h"
#include "core/zub_pull.h"
#include "core/save_slot.h"
#include "core/zub_storage.h"
#include "platform/content/scene_loader.h"
#include "platform/storage/key_value_store.h"
#include "support/recorder.h"
#include "support/signal_log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/command.h"

namespace {

// Builds the scene text by joining raw pieces around the three arguments. Values such as "@main"
// point to the object with that id in the same text, so an id and its references must change
// together. The cheat is spelled out as true or false because the text is JSON.
std::string CoreScene(int version, bool cheat, int pool_size = 1) {
  return R"({"objects": [
    {"name": "Composition", "components": [{"type": "MainInstaller", "_GAME_VERSION": )" +
         std::to_string(version) + R"(, "_CHEAT": )" + (cheat ? "true" : "false") + R"(,
      "_MAIN": "@main", "_STORAGE": "@storage", "_MONEY_PART": "@part", "_PARENT": "@pooled"}]},
    {"name": "Main", "id": "main", "components": [{"type": "ZUB_Main"}]},
    {"name": "Storage", "id": "storage", "components": [{"type": "ZUB_Storage"}]},
    {"name": "Part", "id": "part", "components": [{"type": "ParticleEffect"}]},
    {"name": "Pooled", "id": "pooled"},
    {"name": "Templates", "active": false, "children": [{"name": "Rock", "id": "rock"}]},
    {"name": "Rock pool", "components": [{"type": "ZUB_Pull", "_TEMPLATE": "@rock", "_PRECREATED_NUM": )" +
         std::to_string(pool_size) + R"(}]}
  ]})";
}

// One save folder and the game runs made over it. Member order matters: members die in reverse, so
// the scene goes before the signal list and the store it points to, and the folder goes last.
struct Game {
  test::TempDir dir;
  kel::KeyValueStore store;
  test::Log signals;  // the signals the scene fires, in order, and the money the storage held at each
  std::unique_ptr<kel::Scene> scene;
  ZUB_Storage* storage = nullptr;

  // Also serves as a restart: the folder stays, so a second call reads what the run before it
  // committed. A failed ASSERT leaves this method but not the calling test.
  void Start(int version, bool cheat, int pool_size = 1, int road = 0) {
    // The old scene goes first, because it still holds a pointer to the store that is closed next.
    scene.reset();
    store.Close();
    ASSERT_TRUE(store.Open(dir.Path("save.db")));
    scene = std::make_unique<kel::Scene>();
    scene->SetStore(&store);
    // The road must be set before loading, since the storage already has its key prefix when Start
    // returns. With road 0 the slot is left untouched.
    if (road > 0) scene->System<SaveSlot>().SetRoad(road);
    kel::LoadError error;
    ASSERT_TRUE(kel::SceneLoader::LoadText(*scene, CoreScene(version, cheat, pool_size), "core", ".", error))
        << error.ToString();
    storage = scene->FindFirst<ZUB_Storage>();
    signals.clear();
    // The note is worked out when a level signal fires, so it shows the amount held at that
    // moment. It reads the field directly, and gui lines carry no amount.
    test::AddSignalLog(*scene, nullptr, signals, test::SignalLog::kGui | test::SignalLog::kLevel)->level_note = [this] {
      return storage ? " money=" + std::to_string(storage->_money) : "";
    };
  }
  void Frame() { scene->Frame(1.0f / 60.0f); }
  // Reads the file itself instead of asking the open store. The answer follows the order of the
  // list below and leaves out keys that are not on it, so a saved "BOT_1" does not show up here.
  std::vector<std::string> StoredKeys() {
    // Exactly what was committed to the file.
    std::map<std::string, int32_t> saved;
    std::string why;
    EXPECT_TRUE(kel::KeyValueStore::ReadCommitted(dir.Path("save.db"), saved, why)) << why;
    std::vector<std::string> keys;
    // The version prefix already ends in an underscore and the key adds another, hence the double
    // one. The names with a single underscore are listed so that a key joined without the second
    // one would be noticed.
    for (const char* k : {"ZUB_KELDRON_7__money", "ZUB_KELDRON_7__PROGRESS", "ZUB_KELDRON_8__money",
                          "ZUB_KELDRON_8__PROGRESS", "ZUB_KELDRON_7_money", "ZUB_KELDRON_7_PROGRESS",
                          "ZUB_KELDRON_7_road3__money", "ZUB_KELDRON_7_road3__PROGRESS"}) {
      // The count is checked first because saved[k] on a missing key would insert it with 0 and
      // make it look stored.
      if (saved.count(k)) keys.push_back(k + std::string("=") + std::to_string(saved[k]));
    }
    return keys;
  }
};

TEST(Composition, StartIsFiredOnceWithNumberZeroAtMainsFirstTick) {
  Game g;
  g.Start(7, false);
  EXPECT_TRUE(g.signals.empty());
  // The first frame must bring the start signal; the second is there to catch a repeat.
  g.Frame();
  g.Frame();
  // The storage's first tick refreshes before main starts (scene order), and nothing reacts to start.
  EXPECT_EQ(std::count(g.signals.begin(), g.signals.end(), "level start 0 money=0"), 1);
}

TEST(Composition, TheVersionReachesTheStorageAloneTheCheatAnyone) {
  Game g;
  g.Start(7, true);
  kel::Container& c = g.scene->GetContainer();
  auto* main = g.scene->FindFirst<ZUB_Main>();
  // Resolve is given the component that asks. The version is bound for the storage alone, so main
  // gets null, while the cheat flag below answers main too.
  EXPECT_EQ(c.Resolve<int32_t>(main), nullptr);
  ASSERT_NE(c.Resolve<int32_t>(g.storage), nullptr);
  ASSERT_NE(c.Resolve<bool>(main), nullptr);
  EXPECT_TRUE(*c.Resolve<bool>(main));
  EXPECT_EQ(g.storage->_game_ver, "ZUB_KELDRON_7_");
  EXPECT_TRUE(g.storage->_cheat);
  EXPECT_TRUE(g.storage->_part_money);
  EXPECT_NE(main->_signal, nullptr);
}

TEST(Storage, KeysCarryTheVersionAndAnotherVersionFindsNone) {
  Game g;
  g.Start(7, false);
  g.Frame();
  g.storage->MONEY(g.storage->MONEY() + 25);
  g.storage->Save("PROGRESS", 2);
  // A frame passes between the writes and the look at the file, which shows committed values
  // alone.
  g.Frame();
  EXPECT_EQ(g.StoredKeys(), (std::vector<std::string>{"ZUB_KELDRON_7__money=25", "ZUB_KELDRON_7__PROGRESS=2"}));
  g.Start(8, false);
  // Load answers -1 for a key that was not saved, while missing money reads as 0. Going back to
  // version 7 below finds its values unchanged.
  EXPECT_EQ(g.storage->Load("PROGRESS"), -1);
  EXPECT_EQ(g.storage->MONEY(), 0);
  g.Start(7, false);
  EXPECT_EQ(g.storage->Load("PROGRESS"), 2);
  EXPECT_EQ(g.storage->MONEY(), 25);
}

TEST(Storage, ALaterRoadOfTheCampaignKeepsItsOwnKeysAndRoadOneIsTheGamesFirst) {
  Game g;
  g.Start(7, false, 1, 3);
  EXPECT_EQ(g.storage->_game_ver, "ZUB_KELDRON_7_road3_");
  g.Frame();
  g.storage->MONEY(40);
  g.storage->Save("PROGRESS", 1);
  g.Frame();
  EXPECT_EQ(g.StoredKeys(), (std::vector<std::string>{"ZUB_KELDRON_7_road3__money=40", "ZUB_KELDRON_7_road3__PROGRESS=1"}));
  for (int road : {0, 1}) {  // no slot, and road 1: the keys a save had before there was a campaign
    g.Start(7, false, 1, road);
    EXPECT_EQ(g.storage->_game_ver, "ZUB_KELDRON_7_");
    EXPECT_EQ(g.storage->Load("PROGRESS"), -1);
    EXPECT_EQ(g.storage->MONEY(), 0);
  }
  // The runs on the plain keys in between must have left road 3 its own progress and money.
  g.Start(7, false, 1, 3);
  EXPECT_EQ(g.storage->Load("PROGRESS"), 1);
  EXPECT_EQ(g.storage->MONEY(), 40);
}

TEST(Storage, AFirstRunShowsZeroAndWritesIt) {
  Game g;
  g.Start(7, false);
  // -1 tells "not saved yet" from a saved 0, which the same key gives after the Save below, even
  // before a frame has run.
  EXPECT_EQ(g.storage->Load("BOT_1"), -1);
  g.Frame();
  EXPECT_EQ(g.storage->MONEY(), 0);
  g.storage->Save("BOT_1", 0);
  EXPECT_EQ(g.storage->Load("BOT_1"), 0);
  g.Frame();
  // The money is written although nobody set it: the first run stores its zero. "BOT_1" is missing
  // here because StoredKeys does not ask for that name.
  EXPECT_EQ(g.StoredKeys(), (std::vector<std::string>{"ZUB_KELDRON_7__money=0"}));
}

TEST(Storage, MoneyIsClampedAndAnnouncedInOrder) {
  Game g;
  g.Start(7, false);
  g.Frame();
  auto* part = g.scene->FindFirst<kel::ParticleEffect>();
  // Drops what the first frame fired, and the play count is taken as a base, so the checks below
  // see just the four writes.
  g.signals.clear();
  const int plays = part->PlayCount();
  g.storage->MONEY(g.storage->MONEY() + 10);  // a rise plays the particle, then refresh
  EXPECT_EQ(part->PlayCount(), plays + 1);
  g.storage->MONEY(g.storage->MONEY() - 4);  // a fall: buy (old amount still held), then refresh
  g.storage->MONEY(6);                        // the same value: refresh only, still saved
  g.storage->MONEY(-5);                       // clamped to 0: a fall
  EXPECT_EQ(part->PlayCount(), plays + 1);
  // Four writes give six lines: 0 to 10 a refresh, 10 to 6 a buy and a refresh, 6 to 6 a refresh,
  // 6 to 0 a buy and a refresh. The buy shows 10 and then 6 because it fires before the new amount
  // is stored.
  EXPECT_EQ(g.signals, (std::vector<std::string>{"gui refresh", "level buy 0 money=10", "gui refresh",
                                                      "gui refresh", "level buy 0 money=6", "gui refresh"}));
  EXPECT_EQ(g.storage->MONEY(), 0);
}

TEST(Storage, WritesBeforeTheFirstTickNeitherPlayNorBuy) {
  Game g;
  g.Start(7, false);
  auto* part = g.scene->FindFirst<kel::ParticleEffect>();
  g.storage->MONEY(g.storage->MONEY() + 50);
  // Going from 50 to 10 would be a buy after the first tick, but no frame has run here.
  g.storage->MONEY(10);
  EXPECT_EQ(part->PlayCount(), 0);
  // Two writes but three refreshes. The extra one cannot come from a tick, as there was none, nor
  // from loading, which leaves the list empty.
  EXPECT_EQ(g.signals, (std::vector<std::string>{"gui refresh", "gui refresh", "gui refresh"}));
}

TEST(Storage, TheCheatSwitchGivesAMillionAndWritesNothing) {
  Game g;
  g.Start(7, true);
  g.Frame();
  EXPECT_EQ(g.storage->MONEY(), 1000000);
  g.storage->MONEY(g.storage->MONEY() - 500);
  g.storage->Save("HINT", 0);
  g.Frame();
  EXPECT_TRUE(g.StoredKeys().empty());
  // StoredKeys looks up a fixed list without "HINT", so the size of the whole store is checked as
  // well.
  EXPECT_EQ(g.store.Size(), 0u);
  g.Start(7, false);  // after a restart without the cheat, nothing was kept
  EXPECT_EQ(g.storage->Load("HINT"), -1);
  EXPECT_EQ(g.storage->MONEY(), 0);
}

TEST(Pool, HandsOutLastInFirstOutAndGrowsByOne) {
  Game g;
  g.Start(7, false);
  auto* pool = g.scene->FindFirst<ZUB_Pull>();
  ASSERT_EQ(pool->_pull.size(), 1u);  // the default of one copy, free and inactive
  kel::SceneObject* first = pool->_pull[0].Get();
  EXPECT_FALSE(first->ActiveSelf());
  kel::SceneObject* a = pool->Get();
  // The one premade copy is already out, so this call has to create a second.
  kel::SceneObject* b = pool->Get();
  EXPECT_EQ(a, first);
  EXPECT_NE(b, a);
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_TRUE(pool->_pull.empty());  // a new copy joins only when first deactivated
  // The order of return decides the order of reuse: a goes back first and b lies on top, so b is
  // handed out before a.
  a->SetActive(false);
  b->SetActive(false);
  EXPECT_EQ(pool->Get(), b);
  EXPECT_EQ(pool->Get(), a);
  EXPECT_EQ(a->Parent(), nullptr);
}

// free_at_end is the number of copies lying in the pool when the scene ends, and logs tells
// whether the line is expected. The line needs more free copies than were premade: 5 against 3
// logs, 5 against 5 does not.
struct PoolEndCase {
  int precreated;
  int free_at_end;
  bool logs;
};

class PoolEnd : public ::testing::TestWithParam<PoolEndCase> {};

TEST_P(PoolEnd, LogsTheGrowthLineOnlyWhenMoreAreFreeThanPremade) {
  // Declared before the game so that it is still capturing while the scene is torn down.
  test::LogCapture capture;
  Game g;
  g.Start(7, false, GetParam().precreated);
  auto* pool = g.scene->FindFirst<ZUB_Pull>();
  std::vector<kel::SceneObject*> out;
  // Takes one copy more than is given back. For the case {3, 5}, six are taken, three of them
  // newly made, and five return. The case {5, 5} also grows by one, yet five free copies do not
  // exceed the five premade.
  for (int i = 0; i < GetParam().free_at_end + 1; ++i) out.push_back(pool->Get());
  for (int i = 0; i < GetParam().free_at_end; ++i) out[static_cast<size_t>(i)]->SetActive(false);
  // The scene is ended by hand because the line is written at its end and must exist before the
  // check below.
  g.scene.reset();  // scene end: the one still in use is not counted
  const std::string line = "ZUB: в число экземпляров в пулле Rock pool: " + std::to_string(GetParam().free_at_end);
  EXPECT_EQ(std::ranges::count(capture.Texts(kel::LogKind::log), line), GetParam().logs ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolEnd,
                         ::testing::Values(PoolEndCase{3, 5, true}, PoolEndCase{5, 5, false}, PoolEndCase{0, 1, true}));

// Removes its own subscription from inside the callback, so the list of subscribers changes while
// the event is being raised.
struct Unsubscriber : kel::Component {
  int calls = 0;
  void OnGone(ZUB_PullItemObserver* o) {
    ++calls;
    o->EVT_ON_DEACTIVATE.Unsubscribe<&Unsubscriber::OnGone>(this);
  }
};

TEST(Pool, ACallbackUnsubscribingItselfStopsNoOtherCallback) {
  Game g;
  g.Start(7, false);
  auto* pool = g.scene->FindFirst<ZUB_Pull>();
  kel::SceneObject* item = pool->Get();
  auto* observer = item->GetComponent<ZUB_PullItemObserver>();
  auto* self = g.scene->CreateObject("listener")->AddComponent<Unsubscriber>();
  observer->EVT_ON_DEACTIVATE.Subscribe<&Unsubscriber::OnGone>(self);
  item->SetActive(false);
  EXPECT_EQ(self->calls, 1);
  EXPECT_EQ(pool->_pull.size(), 1u);  // the pool's own return still ran
  // A second round of showing and hiding proves that the unsubscription held: the count stays at
  // 1.
  item->SetActive(true);
  item->SetActive(false);
  EXPECT_EQ(self->calls, 1);
}

TEST(Helpers, ListOperationsAnswerNothingOnEmptyLists) {
  std::vector<int*> empty;
  EXPECT_EQ(ListExtension::Pop(empty), nullptr);
  EXPECT_EQ(ListExtension::Shift(empty), nullptr);
  EXPECT_EQ(ListExtension::Get(empty, 0), nullptr);
  int a = 1, b = 2, c = 3;
  std::vector<int*> one{&a};
  EXPECT_EQ(ListExtension::Pop(one), &a);
  EXPECT_TRUE(one.empty());
  one = {&a};
  EXPECT_EQ(ListExtension::Shift(one), &a);
  EXPECT_TRUE(one.empty());
  std::vector<int*> three{&a, &b, &c};
  // An index past the end is clamped to the last item, so 5 in a list of three gives c. Get leaves
  // the list as it was, unlike Pop and Shift.
  EXPECT_EQ(ListExtension::Get(three, 5), &c);
  EXPECT_EQ(ListExtension::Get(three, 1), &b);
  EXPECT_EQ(three.size(), 3u);
}

TEST(Helpers, TransformCopyAndClear) {
  kel::Scene scene;
  auto* p = scene.CreateObject("p");
  // The parent is moved and turned so that copying local values would miss the world position (1,
  // 2, 3) expected below.
  p->transform().SetPosition({5, 0, 0});
  p->transform().SetEuler({0, 90, 0});
  auto* t = scene.CreateObject("t", p);
  auto* src = scene.CreateObject("src");
  src->transform().SetPosition({1, 2, 3});
  src->transform().SetEuler({0, 45, 0});
  TransformExtension::Copy(t->transform(), src->transform());
  EXPECT_TRUE(kel::Approximately(t->transform().Position(), {1, 2, 3}));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(glm::dot(t->transform().Rotation(), src->transform().Rotation())), 1.0f, 1e-5f);
  // Clear works on local values and resets whatever it is not given: a position resets the
  // rotation, a rotation resets the position, and no argument resets both.
  TransformExtension::Clear(t->transform(), kel::Vec3(0, 1, 0));
  EXPECT_EQ(t->transform().LocalPosition(), kel::Vec3(0, 1, 0));
  EXPECT_EQ(t->transform().LocalRotation(), kel::Identity());
  TransformExtension::Clear(t->transform(), kel::FromEuler({0, 30, 0}));
  EXPECT_EQ(t->transform().LocalPosition(), kel::Vec3(0));
  TransformExtension::Clear(t->transform());
  EXPECT_EQ(t->transform().LocalRotation(), kel::Identity());
}

TEST(Helpers, DoComponentActionLooksInActiveChildren) {
  kel::Scene scene;
  auto* root = scene.CreateObject("root");
  // The inactive child comes first and has the same component, so a search that ignored activity
  // would be likely to return it instead.
  auto* hidden = scene.CreateObject("hidden", root);
  hidden->SetActive(false);
  hidden->AddComponent<ZUB_Main>();
  auto* child = scene.CreateObject("child", root);
  auto* wanted = child->AddComponent<ZUB_Main>();
  ZUB_Main* got = nullptr;
  DoComponentAction<ZUB_Main>(*root, [&](ZUB_Main* m) { got = m; });
  EXPECT_EQ(got, wanted);
  DoComponentAction<ZUB_Main>(*root, nullptr);  // a null callback does nothing
}

TEST(SaveFile, ACorruptSaveIsMovedAsideAndTheGameStarts) {
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the game starts.
  std::ofstream(save) << "this is not a save file, just some text that happens to be here";
  std::string out;
  const int rc = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 5 --save " + save +
                                      " --scene " KELDRON_SOURCE_DIR "/assets/levels/core.json",
                                  out);
  EXPECT_EQ(rc, 0) << out;
  int moved = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // The prefix finds the moved file whatever follows it in the name; the -wal and -shm files
    // that SQLite keeps beside a database are not counted.
    if (e.path().filename().string().rfind("save.db.corrupt-", 0) == 0 && !e.path().string().ends_with("-wal") &&
        !e.path().string().ends_with("-shm")) {
      ++moved;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(text, "this is not a save file, just some text that happens to be here");
      EXPECT_NE(out.find(e.path().filename().string()), std::string::npos) << out;  // the new name is logged
    }
  }
  EXPECT_EQ(moved, 1) << out;
  kel::KeyValueStore reader;
  ASSERT_TRUE(reader.Open(save));
  // The fresh save must really hold a zero, since a missing key would give the default of -1.
  EXPECT_EQ(reader.Get("ZUB_KELDRON_7__money", -1), 0);
}

}  // namespace
