// The save survives the game being killed at any moment: the playthrough is played once with a
// log of what every frame committed, then killed (SIGKILL) in 20 frames picked by a fixed seed,
// inside the frame's save commit, each kill run stopping there. After each kill the save on disk
// must be exactly what was committed at the end of the frame before (the killed frame's
// transaction never landed) or of the killed frame itself: no torn values, nothing older lost.
//
// Each kill is a case of its own, so that CTest runs them beside the other tests. Under CTest the
// commit log is made once by CrashSafetyHistory (the fixture every kill requires) in the folder
// that KELDRON_CRASH_HISTORY_DIR names; run by hand, the program makes it once for all its cases.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace {

using Values = std::map<std::string, int32_t>;

const std::string kSource = KELDRON_SOURCE_DIR;
constexpr int kKills = 20;
constexpr uint32_t kSeed = 20240611;

std::vector<std::string> GameArgs(const std::string& save) {
  return {KELDRON_BINARY, "--headless", "--scene", kSource + "/" + test::kPlaythroughLevel,
          "--replay", kSource + "/" + test::kPlaythroughReplay, "--save", save};
}

// The saved values as committed at the end of each frame that changed them, from --commit-log.
struct CommitHistory {
  std::map<int64_t, Values> after;  // frame -> every value once that frame committed
  std::map<int64_t, int> changes;   // frame -> how many keys it wrote or removed

  bool Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    Values now;
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      int64_t frame = 0;
      std::string key, value;
      if (!(fields >> frame >> key >> value)) return false;
      if (value == "-") now.erase(key);
      else now[key] = std::stoi(value);
      after[frame] = now;
      ++changes[frame];
    }
    return true;
  }
  /// What the save held once `frame` was over.
  Values At(int64_t frame) const {
    auto it = after.upper_bound(frame);
    return it == after.begin() ? Values{} : std::prev(it)->second;
  }
  /// The last frame that saves something (the win's progress).
  int64_t LastSaving() const { return changes.rbegin()->first; }
};

std::string Show(const Values& v) {
  std::string s;
  for (const auto& [key, value] : v) s += key + "=" + std::to_string(value) + " ";
  return s.empty() ? "(empty)" : s;
}

// Plays the playthrough on a fresh save in `dir` with its commit log there; empty, or why not.
std::string MakeHistory(const std::string& dir) {
  std::error_code ec;
  for (const char* name : {"reference.db", "reference.db-wal", "reference.db-shm", "commits.txt"})
    std::filesystem::remove(dir + "/" + name, ec);
  std::string output;
  std::vector<std::string> reference = GameArgs(dir + "/reference.db");
  reference.insert(reference.end(), {"--commit-log", dir + "/commits.txt"});
  const int status = test::RunProgram(reference, output);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the playthrough with a commit log failed:\n" + output;
  return "";
}

// The commit log of the playthrough: the fixture's under CTest, else made once for this process.
const CommitHistory* History(std::string& why) {
  static std::optional<CommitHistory> history;
  static std::string failed;
  static test::TempDir own;
  if (!history && failed.empty()) {
    const char* shared = std::getenv("KELDRON_CRASH_HISTORY_DIR");
    const std::string dir = shared && *shared ? shared : own.path();
    if (!(shared && *shared)) failed = MakeHistory(dir);
    CommitHistory read;
    if (failed.empty() && !read.Read(dir + "/commits.txt")) failed = "no commit log in " + dir + " (CrashSafetyHistory makes it)";
    if (failed.empty() && read.changes.size() < static_cast<size_t>(kKills)) failed = "too few frames save anything";
    if (failed.empty()) history = std::move(read);
  }
  why = failed;
  return history ? &*history : nullptr;
}

// The frames to kill, in order: frames that write several keys at once (a torn commit would show
// there) and the last frame that saves first; then, by turns, a frame drawn by the seed from the
// other frames that save something, and one drawn from the whole playthrough (most frames save
// nothing: those are killed right after they end).
std::vector<int64_t> KillFrames(const CommitHistory& history) {
  std::vector<int64_t> frames, saving;
  const int64_t last_saving = history.LastSaving();
  for (const auto& [frame, count] : history.changes)
    (count > 1 || frame == last_saving ? frames : saving).push_back(frame);
  std::mt19937 random(kSeed);
  for (bool from_saving = true; frames.size() < static_cast<size_t>(kKills); from_saving = !from_saving) {
    int64_t frame = 0;
    if (from_saving && !saving.empty()) {
      const size_t pick = random() % saving.size();
      frame = saving[pick];
      saving.erase(saving.begin() + static_cast<std::ptrdiff_t>(pick));
    } else {
      frame = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(last_saving));
    }
    if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  return frames;
}

// Under CTest, the fixture that makes the commit log in KELDRON_CRASH_HISTORY_DIR for the kills.
TEST(CrashSafetyHistory, ThePlaythroughLogsWhatEveryFrameCommits) {
  const char* shared = std::getenv("KELDRON_CRASH_HISTORY_DIR");
  if (shared && *shared) {
    std::filesystem::create_directories(shared);
    const std::string why = MakeHistory(shared);
    ASSERT_TRUE(why.empty()) << why;
  }
  std::string why;
  const CommitHistory* history = History(why);
  ASSERT_NE(history, nullptr) << why;
  // More frames that must be killed than cases would leave some untried: raise kKills then.
  EXPECT_EQ(KillFrames(*history).size(), static_cast<size_t>(kKills));
}

class Kill : public ::testing::TestWithParam<int> {};

TEST_P(Kill, InsideTheCommitOfAFrameLeavesTheSaveOfThatFrameOrTheOneBefore) {
  std::string why;
  const CommitHistory* history = History(why);
  ASSERT_NE(history, nullptr) << why;
  const int64_t n = KillFrames(*history)[static_cast<size_t>(GetParam())];
  SCOPED_TRACE("killed in frame " + std::to_string(n) + " (seed " + std::to_string(kSeed) + ")");

  test::TempDir dir;
  const std::string save = dir.Path("kill.db");
  std::vector<std::string> args = GameArgs(save);
  args.insert(args.end(), {"--kill-at-frame", std::to_string(n)});
  std::string output;
  const int status = test::RunProgram(args, output);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << output;
  Values on_disk;
  ASSERT_TRUE(kel::KeyValueStore::ReadCommitted(save, on_disk, why)) << "the save cannot be read after the kill: " << why;
  const Values before = history->At(n - 1);
  const Values after = history->At(n);
  EXPECT_TRUE(on_disk == before || on_disk == after)
      << "on disk: " << Show(on_disk) << "\nframe " << n - 1 << ": " << Show(before) << "\nframe " << n << ": "
      << Show(after);

  if (n != history->LastSaving()) return;
  // The next start plays on from what the kill left.
  std::vector<std::string> resumed = GameArgs(save);
  resumed.insert(resumed.end(), {"--frames", "2"});
  const int resumed_status = test::RunProgram(resumed, output);
  EXPECT_TRUE(WIFEXITED(resumed_status) && WEXITSTATUS(resumed_status) == 0) << output;
  EXPECT_EQ(output.find("not a usable save"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(CrashSafety, Kill, ::testing::Range(0, kKills));

}  // namespace
