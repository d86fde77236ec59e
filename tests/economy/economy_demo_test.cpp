// The economy level played end to end by the game itself from the shipped replay: money picked
// up, the holder paid, both bots bought, and the bots finishing the road alone; then a second
// start on the same save.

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
  size_t Count(const std::string& part) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  /// The index of the first line holding `part`, or the line count.
  size_t First(const std::string& part) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(part) != std::string::npos) return i;
    }
    return lines.size();
  }
};

GameRun Play(const std::string& save, const std::string& extra) {
  GameRun run;
  std::string output;
  run.code = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --scene " + kSource +
                                  "/assets/levels/economy.json --trace --save " + save + " " + extra,
                              output);
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

int32_t Saved(const std::string& save, const std::string& name) {
  kel::KeyValueStore store;
  EXPECT_TRUE(store.Open(save)) << store.Error();
  const int32_t v = store.Get("ZUB_KELDRON_7__" + name, -1);
  store.Close();
  return v;
}

TEST(EconomyDemo, TheReplayBuysBothBotsWhichFinishTheRoadAndTheNextStartKeepsEverything) {
  test::TempDir dir;
  const std::string save = dir.Path("s.db");
  const GameRun run = Play(save, "--replay " + kSource + "/assets/replays/economy-demo.json");
  ASSERT_EQ(run.code, 0) << (run.lines.empty() ? "" : run.lines.back());
  // The holder is paid (once), then both bots are bought, then the road is won.
  EXPECT_EQ(run.Count("[log] Destroy"), 1u);
  EXPECT_LT(run.First("[log] Destroy"), run.First("ACTION=open_shop"));
  EXPECT_EQ(run.Count("STATE=win"), 1u);
  EXPECT_EQ(run.Count("STATE=stage"), 1u) << "two unions";
  EXPECT_EQ(run.Count("keldron: 2 of 2 helper bots at work"), 1u);
  EXPECT_EQ(Saved(save, "PROGRESS"), 2);
  EXPECT_EQ(Saved(save, "BOT_1"), 0);
  EXPECT_EQ(Saved(save, "BOT_2"), 0);
  EXPECT_EQ(Saved(save, "HOLDER_ASPHALT"), 0);
  EXPECT_EQ(Saved(save, "ARROW"), 0);
  // Ten items of 40, less the holder's 50 and the bots' 300.
  EXPECT_EQ(Saved(save, "money"), 50);

  const GameRun next = Play(save, "--frames 120");
  ASSERT_EQ(next.code, 0);
  EXPECT_EQ(next.Count("[log] Destroy"), 1u) << "the paid holder removes itself again";
  EXPECT_EQ(next.Count("keldron: 2 of 2 helper bots at work"), 1u);
  EXPECT_EQ(next.Count("STATE=rock"), 0u) << "the road loads finished";
  EXPECT_EQ(next.Count("STATE=win"), 0u);
  EXPECT_EQ(Saved(save, "money"), 50);
}

}  // namespace
