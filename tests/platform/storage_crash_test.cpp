// Crash safety of the save store: a child process commits frame after frame and is killed with
// SIGKILL at any moment; the save it leaves holds one whole committed frame.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"
#include "storage_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

using test::LogCapture;

class KeyValueStoreCrashTest : public SaveFileTest {};

// Messages from the child: +n after frame n was committed, -n after frame n was set up but
// before its commit.
void Report(int fd, int32_t message) {
  if (write(fd, &message, sizeof message) != sizeof message) _exit(4);
}

struct FramePlan {
  int extra_keys = 0;     // "tile.<i>" keys that also take the frame number every frame
  int stop_frame = 0;     // the child stops and waits to be killed at this frame (0: never)
  bool stop_before_commit = false;
};

// Runs in the forked child; never returns and never runs the test framework's teardown.
[[noreturn]] void CommitFramesUntilKilled(const std::string& path, int fd, FramePlan plan) {
  auto* store = new KeyValueStore();  // never destroyed: the child ends by _exit or SIGKILL
  if (!store->Open(path)) _exit(2);
  int32_t frame = store->Get("frame", 0);
  std::vector<std::string> tiles;
  for (int i = 0; i < plan.extra_keys; ++i) tiles.push_back("tile." + std::to_string(i));
  for (int n = 0; n < 1000000; ++n) {
    ++frame;
    store->Set("frame", frame);
    for (const std::string& tile : tiles) store->Set(tile, frame);
    store->Set("money", frame * 10);
    if (frame == plan.stop_frame && plan.stop_before_commit) {
      Report(fd, -frame);
      for (;;) pause();
    }
    store->Commit();
    Report(fd, frame);
    if (frame == plan.stop_frame) {
      for (;;) pause();
    }
  }
  _exit(3);
}

struct KillResult {
  int32_t last_committed = 0;  // last frame the child said it committed
  bool stopped_before_commit = false;
};

// Forks a child running `plan` on `path` and kills it `delay_us` after it has reported
// `reports` commits (or once it has stopped as planned). Fails the test if the child dies on its
// own.
std::optional<KillResult> RunAndKill(const std::string& path, FramePlan plan, int reports,
                                     int delay_us = 0) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(fds[0]);
    CommitFramesUntilKilled(path, fds[1], plan);
  }
  close(fds[1]);
  KillResult result;
  int seen = 0;
  bool ok = true;
  while (true) {
    pollfd waiting{fds[0], POLLIN, 0};
    if (poll(&waiting, 1, 30000) <= 0) {
      ADD_FAILURE() << "the saving child went silent";
      ok = false;
      break;
    }
    int32_t message = 0;
    if (read(fds[0], &message, sizeof message) != sizeof message) {
      ADD_FAILURE() << "the saving child ended before it was killed";
      ok = false;
      break;
    }
    if (message < 0) {
      result.stopped_before_commit = true;
      break;
    }
    result.last_committed = message;
    ++seen;
    if (message == plan.stop_frame || (plan.stop_frame == 0 && seen >= reports)) break;
  }
  if (delay_us > 0) usleep(static_cast<useconds_t>(delay_us));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Commits reported while the kill was on its way count too.
  int32_t message = 0;
  while (ok && read(fds[0], &message, sizeof message) == sizeof message) {
    if (message > 0) result.last_committed = message;
  }
  close(fds[0]);
  if (!ok) return std::nullopt;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child exit status " << status;
  return result;
}

// Reopens the save after a kill and checks that it holds one whole frame, at least `at_least`.
int32_t ExpectWholeFrame(const std::string& path, int extra_keys, int32_t at_least) {
  LogCapture log;
  KeyValueStore store;
  EXPECT_TRUE(store.Open(path)) << store.Error();
  EXPECT_TRUE(log.Texts(LogKind::warning).empty()) << "the killed save was not readable";
  const int32_t frame = store.Get("frame", -1);
  EXPECT_GE(frame, at_least);
  EXPECT_EQ(store.Get("money", -1), frame * 10) << "frame " << frame << " was torn";
  EXPECT_EQ(store.Size(), static_cast<size_t>(2 + extra_keys));
  int torn_tiles = 0;
  for (int i = 0; i < extra_keys; ++i) {
    if (store.Get("tile." + std::to_string(i), -1) != frame) ++torn_tiles;
  }
  EXPECT_EQ(torn_tiles, 0) << "frame " << frame;
  return frame;
}

struct KillPoint {
  int reports;   // commits the child reports in this run before it is killed
  int delay_us;  // wait before the kill, so that it lands at different points of a frame
};

struct FreeRunCase {
  const char* name;
  int extra_keys;
  std::vector<KillPoint> runs;  // the child is started again on the same file for each
};

TEST_F(KeyValueStoreCrashTest, KillAtAnyMomentKeepsWholeCommittedFrames) {
  const FreeRunCase cases[] = {
      {"two keys a frame", 0, {{50, 0}, {73, 200}, {120, 1000}}},
      {"big frames, often killed mid-commit",
       400,
       {{50, 0}, {51, 150}, {52, 400}, {53, 800}, {54, 1300}, {55, 2000}, {56, 3500}, {57, 6000}}},
  };
  for (const FreeRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    int32_t stored = 0;
    for (const KillPoint& point : c.runs) {
      SCOPED_TRACE("run killed " + std::to_string(point.delay_us) + " us after report " +
                   std::to_string(point.reports));
      const std::optional<KillResult> killed =
          RunAndKill(path, {c.extra_keys, 0, false}, point.reports, point.delay_us);
      ASSERT_TRUE(killed.has_value());
      ASSERT_GE(killed->last_committed, stored + point.reports);
      stored = ExpectWholeFrame(path, c.extra_keys, killed->last_committed);
    }
  }
}

TEST_F(KeyValueStoreCrashTest, KillAtAKnownPointKeepsExactlyTheCommittedFrame) {
  struct Case {
    const char* name;
    bool stop_before_commit;
    int32_t expected_frame;
  };
  const Case cases[] = {
      {"between two frames", false, 60},
      {"after the sets of a frame, before its commit", true, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    const std::optional<KillResult> killed =
        RunAndKill(path, {100, 60, c.stop_before_commit}, 0);
    ASSERT_TRUE(killed.has_value());
    EXPECT_EQ(killed->stopped_before_commit, c.stop_before_commit);
    EXPECT_EQ(ExpectWholeFrame(path, 100, c.expected_frame), c.expected_frame);
  }
}

}  // namespace
}  // namespace kel
