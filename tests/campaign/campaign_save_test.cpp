// The campaign's place in the save: moved on in the frame of the win, "Next road" playing the next
// road in the same run, each road on keys of its own, a save from before the campaign opening on
// road 1, a place that is no road, a road already repaired, and broken campaign files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;
const std::string kPlace = "ZUB_KELDRON_7__CAMPAIGN_ROAD";
const std::string kRoad1 = "ZUB_KELDRON_7__";
const std::string kRoad2 = "ZUB_KELDRON_7_road2__";

struct Ran {
  int code = -1;  // the exit code, or -1 when it did not exit
  std::string out;
};

Ran Keldron(std::vector<std::string> args) {
  args.insert(args.begin(), KELDRON_BINARY);
  Ran run;
  const int status = test::RunProgram(args, run.out);
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

std::map<std::string, int32_t> Saved(const std::string& save) {
  std::map<std::string, int32_t> values;
  std::string why;
  EXPECT_TRUE(kel::KeyValueStore::ReadCommitted(save, values, why)) << why;
  return values;
}

void Save(const std::string& save, const std::map<std::string, int32_t>& values) {
  kel::KeyValueStore store;
  ASSERT_TRUE(store.Open(save));
  for (const auto& [key, value] : values) store.Set(key, value);
  store.Close();
}

// The lines the program itself writes (log lines start with "[").
std::vector<std::string> OwnLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '[') lines.push_back(line);
  return lines;
}

// The recorded playthrough of road 1, then a press of "Next road" on the card of the win.
std::string PlaythroughThenNextRoad(const test::TempDir& dir) {
  std::ifstream in(kSource + "/" + test::kPlaythroughReplay);
  nlohmann::json replay = nlohmann::json::parse(in);
  replay["segments"].push_back({{"frames", 30}});
  replay["segments"].push_back({{"press", "Road card/Next road"}});
  const std::string path = dir.Path("next.json");
  std::ofstream(path) << replay.dump();
  return path;
}

TEST(CampaignSave, TheWinMovesThePlaceOnInItsOwnFrameAndNextRoadPlaysRoadTwoOnItsOwnKeys) {
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  const std::string log = dir.Path("commits.txt");
  const Ran run = Keldron({"--headless", "--replay", PlaythroughThenNextRoad(dir), "--save", save, "--commit-log", log});
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("campaign: road 1 (levels/road.json)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("campaign: road 2 (levels/road_02.json)"), std::string::npos) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("keldron: ran 600 frames \\(10.00 s of game time\\) of \\S*road_02.json")))
      << run.out;
  // The frame that saves road 1's last union saves the place too.
  std::ifstream commits(log);
  std::string progress_frame, place_frame;
  for (std::string frame, key, value; commits >> frame >> key >> value;) {
    if (key == kRoad1 + "PROGRESS" && value == "4") progress_frame = frame;
    if (key == kPlace && value == "2") place_frame = frame;
  }
  EXPECT_FALSE(progress_frame.empty());
  EXPECT_EQ(place_frame, progress_frame);
  std::map<std::string, int32_t> saved = Saved(save);
  EXPECT_EQ(saved[kPlace], 2);
  EXPECT_EQ(saved[kRoad1 + "PROGRESS"], 4);
  EXPECT_GT(saved[kRoad1 + "money"], 0);
  EXPECT_EQ(saved[kRoad1 + "ROAD_TIME"], 428);  // 25 683 frames of 1/60 s, in whole seconds
  EXPECT_EQ(saved[kRoad1 + "ROAD_EARNED"], 599);
  // Road 2 starts fresh: no money carried over, nothing of road 1's.
  EXPECT_EQ(saved[kRoad2 + "money"], 0);
  EXPECT_EQ(saved[kRoad2 + "ROAD_TIME"], 10);
  EXPECT_EQ(saved.count(kRoad2 + "PROGRESS"), 0u);

  // Started again, the game goes on at road 2.
  const Ran again = Keldron({"--headless", "--frames", "3", "--save", save});
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_NE(again.out.find("campaign: road 2 (levels/road_02.json)"), std::string::npos) << again.out;
}

TEST(CampaignSave, ASaveFromBeforeTheCampaignOpensOnRoadOneWithItsMoneyAndProgress) {
  test::TempDir dir;
  const std::string save = dir.Path("old.db");
  // As the game played before there was a campaign: the road alone, two unions and some money in.
  const Ran old = Keldron({"--headless", "--scene", kSource + "/" + test::kPlaythroughLevel, "--replay",
                           kSource + "/" + test::kPlaythroughReplay, "--frames", "12000", "--save", save});
  ASSERT_EQ(old.code, 0) << old.out;
  const std::map<std::string, int32_t> before = Saved(save);
  ASSERT_EQ(before.count(kPlace), 0u);
  const int32_t progress = before.at(kRoad1 + "PROGRESS");
  ASSERT_GE(progress, 1);
  ASSERT_GT(before.at(kRoad1 + "money"), 0);

  const Ran run = Keldron({"--headless", "--frames", "2", "--autopaint", "--save", save});
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("campaign: road 1 (levels/road.json)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("autopaint: " + std::to_string(progress) + " union(s) restored as finished"), std::string::npos)
      << run.out;
  for (const auto& [key, value] : before) EXPECT_EQ(Saved(save)[key], value) << key;
}

TEST(CampaignSave, APlaceThatIsNoRoadStartsAtTheNearestRoadWithAWarning) {
  struct Case {
    int32_t place;
    std::string road;  // what the start says after "campaign: road "
  };
  for (const Case& c : {Case{-3, "1 (levels/road.json)"}, Case{0, "1 (levels/road.json)"},
                        Case{100000, "99999, road"}, Case{2147483647, "99999, road"}}) {
    test::TempDir dir;
    const std::string save = dir.Path("save.db");
    Save(save, {{kPlace, c.place}});
    const Ran run = Keldron({"--headless", "--frames", "1", "--save", save});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("campaign: the save's place, road " + std::to_string(c.place) + ", is no road"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("campaign: road " + c.road), std::string::npos) << run.out;
  }
  // A place the campaign has, and --road, start without a word.
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  Save(save, {{kPlace, 14}});
  for (const auto& [args, road] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "14, road 5 again at tier 1 (levels/road_05.json)"}, {{"--road", "3"}, "3 (levels/road_03.json)"}}) {
    std::vector<std::string> all = {"--headless", "--frames", "1", "--save", save};
    all.insert(all.end(), args.begin(), args.end());
    const Ran run = Keldron(all);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("is no road"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("campaign: road " + road), std::string::npos) << run.out;
  }
}

TEST(CampaignSave, ARoadRepairedBeforeShowsItsCardAtOnceAndMovesThePlaceOn) {
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  Save(save, {{kRoad1 + "PROGRESS", 4}, {kRoad1 + "ROAD_TIME", 400}});
  const Ran run = Keldron({"--headless", "--road", "1", "--frames", "3", "--save", save});
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("campaign: road 1 repaired in 6:40"), std::string::npos) << run.out;
  EXPECT_EQ(Saved(save)[kPlace], 2);
}

TEST(CampaignSave, ABrokenCampaignStopsTheGameAndTheCheckWithOneLine) {
  const std::string road = kSource + "/assets/levels/road.json";
  struct Case {
    std::string roads;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[]", "at /roads: the campaign has no road"},
      {"[{\"level\": \"" + road + "\"}, {\"level\": \"gone.json\"}]", "at /roads/1/level: road 2's level gone.json is not there"},
      {"[{\"level\": \"" + road + "\"}, {\"level\": \"" + road + "\"}]", "at /roads/1/level: road 2 plays " + road + ", which road 1 plays already"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string file = dir.Path("campaign.json");
    std::ofstream(file) << "{\"game_version\": 7, \"roads\": " << c.roads << "}";
    const Ran play = Keldron({"--headless", "--campaign", file, "--save", dir.Path("save.db")});
    EXPECT_EQ(play.code, 1) << play.out;
    const std::vector<std::string> said = OwnLines(play.out);
    ASSERT_EQ(said.size(), 1u) << play.out;
    EXPECT_EQ(said[0].rfind("keldron: " + file + ": " + c.message, 0), 0u) << play.out;
    const Ran check = Keldron({"--check", file});
    EXPECT_EQ(check.code, 1) << check.out;
    const std::vector<std::string> lines = OwnLines(check.out);
    ASSERT_EQ(lines.size(), 2u) << check.out;
    EXPECT_EQ(lines[0].rfind(file + ": " + c.message, 0), 0u) << check.out;
    EXPECT_EQ(lines[1], "keldron: checked 1 campaign and 0 levels: 1 problem in 1 of them");
  }
  // A level alone and the campaign do not go together.
  const Ran both = Keldron({"--headless", "--scene", road, "--road", "2"});
  EXPECT_EQ(both.code, 1) << both.out;
  EXPECT_NE(both.out.find("--scene plays one level alone"), std::string::npos) << both.out;
  const Ran nonsense = Keldron({"--headless", "--road", "0"});
  EXPECT_EQ(nonsense.code, 1) << nonsense.out;
  EXPECT_NE(nonsense.out.find("--road needs a road number from 1 to 99999, not \"0\""), std::string::npos) << nonsense.out;
}

}  // namespace
