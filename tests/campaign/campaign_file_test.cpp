// The campaign file: what it refuses (one line naming the place), which level and tier each road
// number plays, and how a higher tier scales a road's prices, money and dirt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/road_tier.h"
#include "economy/zub_holder.h"
#include "economy/zub_shop.h"
#include "economy/zub_stuf.h"
#include "platform/content/scene_loader.h"
#include "platform/storage/key_value_store.h"
#include "repair/zub_dirty.h"
#include "support/temp_dir.h"

namespace {

// Checks campaign loading against small files written to a temporary folder, and tier scaling
// against the shipped assets. The refusal cases compare the start of the error text, and the road
// cases load one good file and ask it for plans at chosen road numbers. The scaling test first
// tries the rounding rule on bare numbers, then loads a level, applies a tier to the live scene
// and reads the changed fields back. That order matters there, since the scaling works on
// components that the loader has to create first.
const std::string kSource = KELDRON_SOURCE_DIR;

// A campaign folder with three empty level files, a.json, b.json and c.json, under levels/.
struct Folder {
  test::TempDir dir;
  Folder() {
    std::filesystem::create_directories(dir.Path("levels"));
    // An output stream does not create missing folders, so levels/ has to exist before this loop.
    for (const char* name : {"a", "b", "c"}) std::ofstream(dir.Path(std::string("levels/") + name + ".json")) << "{}";
  }
  std::string Write(const std::string& text) const {
    const std::string path = dir.Path("campaign.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller loads it.
    std::ofstream(path) << text;
    return path;
  }
};

TEST(CampaignFile, RefusesWhatCannotBePlayedWithOneLineNamingThePlace) {
  struct Case {
    const char* text;
    const char* message;  // what follows "FILE: "
  };
  // Places count from 0 and road numbers from 1, so /roads/1 goes with "road 2". A message may
  // stop early, as after "is not there (", because only the start is compared.
  const std::vector<Case> cases = {
      {"{\"game_version\": 7, \"roads\": []}", "at /roads: the campaign has no road"},
      {"{\"game_version\": 7, \"roads\": [{\"level\": \"levels/a.json\"}, {\"level\": \"levels/gone.json\"}]}",
       "at /roads/1/level: road 2's level levels/gone.json is not there ("},
      {"{\"game_version\": 7, \"roads\": [{\"level\": \"levels/a.json\"}, {\"level\": \"levels/b.json\"}, "
       "{\"level\": \"levels/../levels/a.json\"}]}",
       "at /roads/2/level: road 3 plays levels/../levels/a.json, which road 1 plays already"},
      {"{\"game_version\": 7, \"roads\": [{\"level\": \"levels/a.json\", \"speed\": 2}]}", "at /roads/0/speed: unknown entry"},
      {"{\"game_version\": 7, \"roads\": [{\"design\": {}}]}", "at /roads/0: road 1 names no level file"},
      {"{\"roads\": [{\"level\": \"levels/a.json\"}]}", "at /: no \"game_version\""},
      {"{\"game_version\": 7, \"roads\": [{\"level\": \"levels/a.json\"}], \"beyond\": {\"from\": 2}}",
       "at /beyond/from: "},
      {"{\"game_version\": 7, \"roads\": [{\"level\": \"levels/a.json\"}], \"beyond\": {\"prices\": -1}}",
       "at /beyond/prices: expected a number from 0 to 10"},
      {"[1, 2", "at /: not valid JSON"},
  };
  for (const Case& c : cases) {
    Folder folder;
    const std::string path = folder.Write(c.text);
    Campaign campaign;
    std::string error;
    EXPECT_FALSE(Campaign::Load(path, campaign, error)) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: any other result means the line does not open with the path and message.
    EXPECT_EQ(error.rfind(path + ": " + c.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // One level named from the root and from the campaign's folder is one level too.
  Folder folder;
  const std::string path = folder.Write("{\"game_version\": 7, \"roads\": [{\"level\": \"levels/a.json\"}, {\"level\": \"" +
                                        folder.dir.Path("levels/a.json") + "\"}]}");
  Campaign campaign;
  std::string error;
  EXPECT_FALSE(Campaign::Load(path, campaign, error));
  // The text is matched only up to "plays ", since what follows depends on the temporary folder.
  EXPECT_NE(error.find("at /roads/1/level: road 2 plays "), std::string::npos) << error;
}

TEST(CampaignFile, PlaysTheListThenTheRoadsFromBeyondFromAgainOneTierHigherEachTime) {
  Folder folder;
  const std::string path = folder.Write(
      "{\"game_version\": 3, \"beyond\": {\"from\": 2}, \"roads\": [{\"level\": \"levels/a.json\", \"design\": {}}, "
      "{\"level\": \"levels/b.json\"}, {\"level\": \"levels/c.json\"}]}");
  Campaign campaign;
  std::string error;
  ASSERT_TRUE(Campaign::Load(path, campaign, error)) << error;
  EXPECT_EQ(campaign.GameVersion(), 3);
  struct Case {
    int32_t road, authored, tier;
  };
  // Three roads with "from" 2 leave a cycle of two, roads 2 and 3. Past the list the tier is (road
  // - 4) / 2 + 1 in whole numbers: road 6 gives 2 / 2 + 1 = 2 and is the first of the cycle, road
  // 2.
  for (const Case& c : {Case{1, 1, 0}, Case{3, 3, 0}, Case{4, 2, 1}, Case{5, 3, 1}, Case{6, 2, 2}, Case{7, 3, 2},
                        Case{Campaign::kLastRoad, 3, (Campaign::kLastRoad - 4) / 2 + 1}}) {
    const RoadPlan plan = campaign.Plan(c.road);
    EXPECT_EQ(plan.road, c.road);
    EXPECT_EQ(plan.authored, c.authored) << c.road;
    EXPECT_EQ(plan.tier, c.tier) << c.road;
    // The authored number counts from 1 and the list from 0, hence the minus one.
    EXPECT_EQ(plan.level, campaign.Levels()[static_cast<size_t>(c.authored - 1)]) << c.road;
  }
  // The last value does not fit in 32 bits. Its low 32 bits are all zero, so narrowing it before
  // limiting it would give road 1 instead of the last road.
  for (const auto& [given, nearest] : std::vector<std::pair<int64_t, int32_t>>{
           {-5, 1}, {0, 1}, {1, 1}, {Campaign::kLastRoad, Campaign::kLastRoad}, {int64_t{1} << 40, Campaign::kLastRoad}})
    EXPECT_EQ(Campaign::Nearest(given), nearest) << given;
}

TEST(CampaignFile, TheShippedCampaignHasTenRoadsOrMoreAndRoadOneIsTheDefaultLevel) {
  Campaign campaign;
  std::string error;
  ASSERT_TRUE(Campaign::Load(kSource + "/assets/campaign.json", campaign, error)) << error;
  // Stops the test on a short list, so the index below is valid.
  ASSERT_GE(campaign.Levels().size(), 10u);
  EXPECT_EQ(campaign.Entries()[0], "levels/road.json");
}

TEST(RoadTier, ScalesPricesMoneyAndDirtOfTheLoadedRoad) {
  // Results land on multiples of 5: 30 x 1.35 is 40.5 and becomes 40. A price above zero does not
  // drop below 5 (1 x 1.5 gives 5), zero stays zero, and 100 x 1e9 stops at 100,000,000.
  for (const auto& [value, factor, scaled] : std::vector<std::tuple<int32_t, double, int32_t>>{
           {60, 1.5, 90}, {30, 1.35, 40}, {1, 1.5, 5}, {0, 3.0, 0}, {100, 1e9, 100'000'000}})
    EXPECT_EQ(road_tier::Scaled(value, factor), scaled) << value << " x " << factor;

  // Declared before the scene, which is given its address, so it is destroyed after the scene.
  kel::KeyValueStore store;
  store.OpenInMemory();
  kel::Scene scene;
  scene.SetStore(&store);
  kel::LoadError error;
  ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, kSource + "/assets/levels/road.json", error)) << error.ToString();
  CampaignBeyond beyond;  // prices +50 %, money +35 %, dirt +8 % a tier
  // Steps add up per tier and do not compound: tier 2 gives prices 1 + 2 x 0.5 = 2, money 1 + 2 x
  // 0.35 = 1.7 and dirt 1 + 2 x 0.08 = 1.16.
  road_tier::Apply(scene, beyond, 2);
  std::vector<ZUB_Holder*> holders;
  scene.FindAll<ZUB_Holder>(holders, true);
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0]->NUM_NEED, 120);  // the asphalt holder's $60, twice
  EXPECT_EQ(holders[0]->NUM_PER_SECOND, 60);
  // No frame is run after the scaling, so the label must already show the new price when Apply
  // returns.
  EXPECT_EQ(holders[0]->_text->Text(), "0/120");
  EXPECT_EQ(holders[1]->NUM_NEED, 200);
  std::vector<ZUB_Stuf*> items;
  scene.FindAll<ZUB_Stuf>(items, true);
  ASSERT_FALSE(items.empty());
  // 30 x 1.7 is 51, which goes to the nearest multiple of 5.
  EXPECT_EQ(items[0]->NUM, 50);  // a yard bundle of $30 at 1.7 times
  std::vector<ZUB_Shop*> shops;
  scene.FindAll<ZUB_Shop>(shops, true);
  ASSERT_FALSE(shops.empty());
  EXPECT_EQ(shops[0]->LEVELS[0].PRICE, 100);
  std::vector<ZUB_Dirty*> dirts;
  scene.FindAll<ZUB_Dirty>(dirts, true);
  ASSERT_FALSE(dirts.empty());
  // Dirt is not rounded to fives: 603.2 becomes 603. Compounding 1.08 twice would give 606.
  EXPECT_EQ(dirts[0]->MAX, 603);  // 520 at 1.16 times
  // Far up the tiers the dirt stops at 80 % of a stage's 32 x 32 texels.
  road_tier::Apply(scene, beyond, 100);
  // 0.8 x 1024 is 819.2, cut to 819. At tier 100 the factor is 9, far past this ceiling even from
  // the original 520.
  EXPECT_EQ(dirts[0]->MAX, 819);
  scene.End();
}

}  // namespace
