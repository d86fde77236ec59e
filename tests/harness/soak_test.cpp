// Long runs: --soak plays the level in rounds on one save, each round on a fresh road with the
// purchases kept, and --vitals reports memory and pools on the way; and the developer options
// that take a value refuse nonsense before the level loads.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;

size_t Count(const std::string& text, const std::regex& pattern) {
  return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// On the economy level, whose two bots finish its road alone in about 150 s of game time.
TEST(Soak, BoughtBotsRepairAFreshRoadInEveryRoundUntilTheGameTimeIsUp) {
  test::TempDir dir;
  const std::string save = dir.Path("bots.db");
  {
    kel::KeyValueStore store;
    ASSERT_TRUE(store.Open(save)) << store.Error();
    store.Set("ZUB_KELDRON_7__BOT_1", 0);
    store.Set("ZUB_KELDRON_7__BOT_2", 0);
    store.Close();
  }
  std::string out;
  const int status = test::RunProgram({KELDRON_BINARY, "--headless", "--scene", kSource + "/assets/levels/economy.json",
                                       "--save", save, "--soak", "250", "--vitals", "100", "--trace"},
                                      out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  // The bots alone win the road, the next round starts it again, and the time runs out in it.
  EXPECT_EQ(Count(out, std::regex("soak round 1 won after")), 1u) << out;
  EXPECT_EQ(Count(out, std::regex("soak round \\d+ ended after 250.0 s")), 1u) << out;
  EXPECT_EQ(Count(out, std::regex("STATE=win")), 1u);
  EXPECT_GT(out.rfind("STATE=rock"), out.find("soak round 1 won")) << "the second round's road is not fresh";
  EXPECT_EQ(Count(out, std::regex("keldron: 2 of 2 helper bots at work")), Count(out, std::regex("soak round")));
  // One line per hundred seconds of game time over all rounds, with both pools.
  EXPECT_EQ(Count(out, std::regex("keldron: vitals at [12]00 s: rss [0-9.]+ MB, peak [0-9.]+ MB; pool .+ "
                                  "\\d+ copies \\(\\d+ free\\); pool .+ \\d+ copies \\(\\d+ free\\)")),
            2u)
      << out;
}

TEST(DeveloperOptions, ValuesThatMakeNoSenseAreRefusedWithOneLine) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--kill-at-frame", "0"}, "--kill-at-frame needs a whole number of 1 or more, not \"0\""},
      {{"--kill-at-frame", "12x"}, "--kill-at-frame needs a whole number of 1 or more, not \"12x\""},
      {{"--kill-at-frame"}, "--kill-at-frame needs a value"},
      {{"--soak", "-5"}, "--soak needs seconds above 0, not \"-5\""},
      {{"--vitals", "nan"}, "--vitals needs seconds above 0, not \"nan\""},
      {{"--commit-log", "/no/such/folder/log.txt"}, "--commit-log cannot write /no/such/folder/log.txt"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {KELDRON_BINARY, "--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    const int status = test::RunProgram(args, out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.message;
    EXPECT_EQ(out.rfind("keldron: " + c.message, 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
}

}  // namespace
