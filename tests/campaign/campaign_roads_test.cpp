// Every road of the campaign, and the first roads past its end, finished headless by the road
// pilot (--road N --road-demo), each a test of its own so that they run side by side; and every
// road passes --check.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;
const std::string kCampaign = kSource + "/assets/campaign.json";
constexpr int kFrameLimit = 150000;  // about 42 minutes of game time: the longest road takes under 16

// The roads to play: every road of the shipped campaign, then the first one past its end and one
// on the second time round (the campaign's "beyond" roads, at tiers 1 and 2).
std::vector<int> Roads() {
  Campaign campaign;
  std::string error;
  if (!Campaign::Load(kCampaign, campaign, error)) return {1};  // the file tests report the fault
  const int authored = static_cast<int>(campaign.Levels().size());
  const int cycle = authored - campaign.Beyond().from + 1;
  std::vector<int> roads;
  for (int road = 1; road <= authored; ++road) roads.push_back(road);
  roads.push_back(authored + 1);
  roads.push_back(authored + cycle + 2);
  return roads;
}

// Every key of road `road`'s own values starts with this.
std::string RoadPrefix(int road) {
  return "ZUB_KELDRON_7_" + (road == 1 ? std::string() : "road" + std::to_string(road) + "_") + "_";
}

class RoadIsWon : public ::testing::TestWithParam<int> {};

TEST_P(RoadIsWon, ByThePilotWithThePlaceMovedOnAndEverythingSavedUnderTheRoadsOwnKeys) {
  const int road = GetParam();
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  std::string out;
  const int status = test::RunProgram({KELDRON_BINARY, "--headless", "--road", std::to_string(road), "--road-demo",
                                       "--frames", std::to_string(kFrameLimit), "--save", save},
                                      out);
  const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tail;
  EXPECT_NE(out.find("campaign: road " + std::to_string(road) + " repaired in "), std::string::npos) << tail;
  std::map<std::string, int32_t> saved;
  std::string why;
  ASSERT_TRUE(kel::KeyValueStore::ReadCommitted(save, saved, why)) << why;
  EXPECT_EQ(saved["ZUB_KELDRON_7__CAMPAIGN_ROAD"], road + 1);
  EXPECT_GT(saved[RoadPrefix(road) + "PROGRESS"], 0);
  EXPECT_GT(saved[RoadPrefix(road) + "ROAD_TIME"], 0);
  EXPECT_GT(saved[RoadPrefix(road) + "ROAD_EARNED"], 0);
  for (const auto& [key, value] : saved) {
    if (key == "ZUB_KELDRON_7__CAMPAIGN_ROAD") continue;
    EXPECT_EQ(key.rfind(RoadPrefix(road), 0), 0u) << key << " is not road " << road << "'s";
  }
}

INSTANTIATE_TEST_SUITE_P(Campaign, RoadIsWon, ::testing::ValuesIn(Roads()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Road" + std::to_string(info.param); });

TEST(CampaignCheck, EveryRoadOfTheCampaignIsClean) {
  std::string out;
  EXPECT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --check " + kCampaign, out), 0) << out;
  EXPECT_NE(out.find("keldron: checked 1 campaign and "), std::string::npos) << out;
  EXPECT_NE(out.find(": no problems"), std::string::npos) << out;
}

}  // namespace
