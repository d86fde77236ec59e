// The save survives the game being killed at any moment: the playthrough is played once with a
// log of what every frame committed, then killed (SIGKILL) in 20 frames picked by a fixed seed,
// inside the frame's save commit, each kill run stopping there. After each kill the save on disk
// must be exactly what was committed at the end of the frame before (the killed frame's
// transaction never landed) or of the killed frame itself: no torn values, nothing older lost.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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
constexpr int kParallelRuns = 4;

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
};

std::string Show(const Values& v) {
  std::string s;
  for (const auto& [key, value] : v) s += key + "=" + std::to_string(value) + " ";
  return s.empty() ? "(empty)" : s;
}

TEST(CrashSafety, AKillInsideAnyCommitLeavesTheSaveOfTheFrameBeforeOrOfThatFrame) {
  test::TempDir dir;
  std::string output;
  std::vector<std::string> reference = GameArgs(dir.Path("reference.db"));
  reference.insert(reference.end(), {"--commit-log", dir.Path("commits.txt")});
  const int status = test::RunProgram(reference, output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  CommitHistory history;
  ASSERT_TRUE(history.Read(dir.Path("commits.txt")));
  ASSERT_GE(history.changes.size(), static_cast<size_t>(kKills)) << "too few frames save anything";

  // Frames that write several keys at once (a torn commit would show there) and the last frame
  // that saves (the win's progress) first; then, by turns, a frame drawn by the seed from the
  // other frames that save something, and one drawn from the whole playthrough (most frames save
  // nothing: those are killed right after they end).
  std::vector<int64_t> frames, saving;
  const int64_t last_saving = history.changes.rbegin()->first;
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

  struct Outcome {
    int status = -1;
    std::string output;
    Values on_disk;
    std::string why;
  };
  std::vector<Outcome> outcomes(frames.size());
  std::mutex next_mutex;
  size_t next = 0;
  auto worker = [&] {
    for (;;) {
      size_t i;
      {
        std::lock_guard lock(next_mutex);
        if (next == frames.size()) return;
        i = next++;
      }
      const std::string save = dir.Path("kill-" + std::to_string(frames[i]) + ".db");
      std::vector<std::string> args = GameArgs(save);
      args.insert(args.end(), {"--kill-at-frame", std::to_string(frames[i])});
      outcomes[i].status = test::RunProgram(args, outcomes[i].output);
      if (!kel::KeyValueStore::ReadCommitted(save, outcomes[i].on_disk, outcomes[i].why) && outcomes[i].why.empty())
        outcomes[i].why = "unreadable";
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < kParallelRuns; ++i) workers.emplace_back(worker);
  for (std::thread& t : workers) t.join();

  for (size_t i = 0; i < frames.size(); ++i) {
    const int64_t n = frames[i];
    const Outcome& o = outcomes[i];
    SCOPED_TRACE("killed in frame " + std::to_string(n) + " (seed " + std::to_string(kSeed) + ")");
    ASSERT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGKILL) << o.output;
    ASSERT_TRUE(o.why.empty()) << "the save cannot be read after the kill: " << o.why;
    const Values before = history.At(n - 1);
    const Values after = history.At(n);
    EXPECT_TRUE(o.on_disk == before || o.on_disk == after)
        << "on disk: " << Show(o.on_disk) << "\nframe " << n - 1 << ": " << Show(before) << "\nframe " << n << ": "
        << Show(after);
  }

  // The next start plays on from what the kill left.
  std::vector<std::string> resumed = GameArgs(dir.Path("kill-" + std::to_string(last_saving) + ".db"));
  resumed.insert(resumed.end(), {"--frames", "2"});
  const int resumed_status = test::RunProgram(resumed, output);
  EXPECT_TRUE(WIFEXITED(resumed_status) && WEXITSTATUS(resumed_status) == 0) << output;
  EXPECT_EQ(output.find("not a usable save"), std::string::npos) << output;
}

}  // namespace
