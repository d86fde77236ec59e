// The recorded playthrough of the default level, played by the game headless: where it leaves
// the save, and the digest of the game at the win (--digest), which must not depend on the run
// nor on the frames played after the win.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;

struct Played {
  int status = -1;
  std::string output;
  std::string digest;  // the hash of the --digest line
  std::string when;    // what follows it: "at win (frame N)" or "at the end, not won (frame N)"
  std::map<std::string, int32_t> saved;
};

Played Play(const test::TempDir& dir, const std::string& name, const std::vector<std::string>& extra) {
  Played p;
  const std::string save = dir.Path(name + ".db");
  std::vector<std::string> args = {KELDRON_BINARY, "--headless", "--scene", kSource + "/" + test::kPlaythroughLevel,
                                   "--replay", kSource + "/" + test::kPlaythroughReplay, "--save", save, "--digest"};
  args.insert(args.end(), extra.begin(), extra.end());
  p.status = test::RunProgram(args, p.output);
  std::smatch m;
  if (std::regex_search(p.output, m, std::regex("keldron: digest ([0-9a-f]{16}) (.*)"))) {
    p.digest = m[1];
    p.when = m[2];
  }
  std::string why;
  EXPECT_TRUE(kel::KeyValueStore::ReadCommitted(save, p.saved, why)) << why;
  return p;
}

// Plays one run per entry of `extras` at the same time, each a process of its own on a fresh save.
std::vector<Played> PlayAll(const test::TempDir& dir, const std::vector<std::vector<std::string>>& extras) {
  static int runs_made = 0;
  std::vector<Played> played(extras.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < extras.size(); ++i) {
    const std::string name = "run" + std::to_string(runs_made++);
    runs.emplace_back([&, i, name] { played[i] = Play(dir, name, extras[i]); });
  }
  for (std::thread& t : runs) t.join();
  return played;
}

bool Succeeded(const Played& p) { return WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0; }

std::string Tail(const std::string& output) { return output.substr(output.size() > 2000 ? output.size() - 2000 : 0); }

TEST(Playthrough, WinsWithEveryUnionBotAndHolderSavedAndTheSameDigestAtWinWhateverFollows) {
  test::TempDir dir;
  // The same input twice. The first run builds the navigation mesh and keeps it in a cache of
  // its own; the runs after the pair read it back from there, and play the same game.
  const std::string cache = dir.Path("cache");
  const std::vector<Played> pair = PlayAll(dir, {{"--cache", cache}, {}});
  const Played& first = pair[0];
  ASSERT_TRUE(Succeeded(first)) << Tail(first.output);
  for (const auto& [name, value] : test::kPlaythroughSaved) {
    const auto it = first.saved.find(test::kSaveKeyPrefix + name);
    ASSERT_NE(it, first.saved.end()) << name << " is not saved";
    EXPECT_EQ(it->second, value) << name;
  }
  ASSERT_FALSE(first.digest.empty()) << "no digest line";
  std::smatch frame;
  ASSERT_TRUE(std::regex_match(first.when, frame, std::regex("at win \\(frame ([0-9]+)\\)"))) << first.when;
  const int win_frame = std::stoi(frame[1]);

  // Fifteen seconds more after the replay's end (the bots walk back, the worker and the money
  // keep their idle motions), and a run that ends with the win's frame: the digest stays. A run
  // that stops halfway takes its digest at its end, and it is another one.
  ASSERT_TRUE(std::filesystem::is_regular_file(cache + "/navmesh/road.navmesh"));
  const std::vector<Played> others = PlayAll(dir, {{"--cache", cache, "--frames", std::to_string(win_frame + 900)},
                                                   {"--cache", cache, "--frames", std::to_string(win_frame)},
                                                   {"--cache", cache, "--frames", std::to_string(win_frame / 2)}});
  for (const Played* p : {&pair[1], &others[0], &others[1]}) {
    ASSERT_TRUE(Succeeded(*p)) << Tail(p->output);
    EXPECT_EQ(p->digest, first.digest);
    EXPECT_EQ(p->when, first.when);
    EXPECT_EQ(p->saved, first.saved);
  }
  const Played& halfway = others[2];
  ASSERT_TRUE(Succeeded(halfway)) << Tail(halfway.output);
  EXPECT_EQ(halfway.when, "at the end, not won (frame " + std::to_string(win_frame / 2) + ")");
  EXPECT_NE(halfway.digest, first.digest);
}

}  // namespace
