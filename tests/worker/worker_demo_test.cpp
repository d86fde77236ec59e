// The worker level played end to end by the game itself from the shipped replay: the repair goes
// from the source over both blocks to the win, and the same level, replay and seed always leave
// the same saved values and the same paint textures.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;

struct GameRun {
  int code = -1;
  std::vector<std::string> lines;
  std::vector<std::string> Matching(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  /// What a run says about the level: its signals, paint digests and closing line, in order.
  std::vector<std::string> Outcome() const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.find("signal ") != std::string::npos || l.rfind("keldron: paint ", 0) == 0 ||
          l.rfind("keldron: spent ", 0) == 0)
        out.push_back(l);
    }
    return out;
  }
};

GameRun Play(const std::string& save) {
  GameRun run;
  std::string output;
  run.code = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --scene " + kSource +
                                  "/assets/levels/worker.json --replay " + kSource +
                                  "/assets/replays/worker-demo.json --seed 1 --trace --paint-digest --save " + save,
                              output);
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

/// The saved values the level writes.
std::vector<int32_t> Saved(const std::string& save) {
  kel::KeyValueStore store;
  EXPECT_TRUE(store.Open(save)) << store.Error();
  std::vector<int32_t> out;
  for (const char* key : {"ZUB_KELDRON_7__PROGRESS", "ZUB_KELDRON_7__money", "ZUB_KELDRON_7__HINT",
                          "ZUB_KELDRON_7__SHOP_HEAP"})
    out.push_back(store.Get(key, -1));
  out.push_back(static_cast<int32_t>(store.Size()));
  store.Close();
  return out;
}

TEST(WorkerDemo, TheReplayRepairsTheRoadAndEveryRunEndsTheSame) {
  test::TempDir dir;
  const GameRun first = Play(dir.Path("a.db"));
  ASSERT_EQ(first.code, 0) << first.lines.back();

  // Every stage, block and level signal is logged, in the order the road was repaired.
  std::vector<std::string> level;
  for (const auto& l : first.Matching("signal ")) {
    if (l.find("ZUB_SignalGui") == std::string::npos) level.push_back(l.substr(l.find("signal ")));
  }
  const std::vector<std::string> expected_start = {
      "signal ZUB_SignalLevel STATE=start LEVEL_NUMBER=0", "signal ZUB_SignalStage STATE=none",
      "signal ZUB_SignalStage STATE=rock",  "signal ZUB_SignalBlock BLOCK=\"A1\" TYPE=rock",
      "signal ZUB_SignalStage STATE=rock",  "signal ZUB_SignalBlock BLOCK=\"A2\" TYPE=rock"};
  ASSERT_GE(level.size(), expected_start.size());
  EXPECT_EQ(std::vector<std::string>(level.begin(), level.begin() + 6), expected_start);
  EXPECT_EQ(first.Matching("STATE=asphalt").size(), 2u);  // both blocks moved on to asphalt together
  EXPECT_EQ(level.back(), "signal ZUB_SignalLevel STATE=win LEVEL_NUMBER=0");
  EXPECT_EQ(first.Matching("STATE=win").size(), 1u);
  ASSERT_EQ(first.lines.back().rfind("keldron: spent ", 0), 0u) << first.lines.back();
  EXPECT_NE(first.lines.back().find(" pieces and painted "), std::string::npos);
  EXPECT_EQ(first.lines.back().find("spent 0 "), std::string::npos);
  EXPECT_EQ(first.Matching("keldron: paint ").size(), 4u);
  const std::vector<int32_t> saved = Saved(dir.Path("a.db"));
  EXPECT_EQ(saved[0], 1) << "PROGRESS";
  EXPECT_EQ(saved[2], 0) << "HINT";

  // From scratch again: the same run, byte for byte, and the same saved values.
  const GameRun again = Play(dir.Path("b.db"));
  ASSERT_EQ(again.code, 0);
  EXPECT_EQ(again.Outcome(), first.Outcome());
  EXPECT_EQ(Saved(dir.Path("b.db")), saved);

  // On the same saves a second time: the road loads repaired, nothing is won again, and both
  // saves still agree.
  const GameRun second_a = Play(dir.Path("a.db"));
  const GameRun second_b = Play(dir.Path("b.db"));
  ASSERT_EQ(second_a.code, 0);
  EXPECT_TRUE(second_a.Matching("STATE=win").empty());
  EXPECT_TRUE(second_a.Matching("STATE=rock").empty());
  EXPECT_EQ(second_a.Outcome(), second_b.Outcome());
  EXPECT_EQ(Saved(dir.Path("a.db")), saved);
  EXPECT_EQ(Saved(dir.Path("b.db")), saved);
}

}  // namespace
