// One game per save, through the game itself: a second game on a save in use stops at once and
// leaves the first one's values alone; a read-only save plays on without saving.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

const std::string kLevel = std::string(KELDRON_SOURCE_DIR) + "/assets/levels/core.json";

std::map<std::string, int32_t> Saved(const std::string& path) {
  std::map<std::string, int32_t> values;
  std::string why;
  EXPECT_TRUE(kel::KeyValueStore::ReadCommitted(path, values, why)) << why;
  return values;
}

TEST(SaveLock, ASecondGameOnTheSameSaveStopsAndTheFirstPlaysOnUntouched) {
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    execl(KELDRON_BINARY, KELDRON_BINARY, "--headless", "--frames", "100000000", "--scene", kLevel.c_str(), "--save",
          save.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The first game has started once its first frame is committed.
  std::map<std::string, int32_t> before;
  for (int i = 0; i < 200 && before.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string why;
    kel::KeyValueStore::ReadCommitted(save, before, why);
  }
  ASSERT_FALSE(before.empty()) << "the first game never saved";

  std::string out;
  const int rc = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 30 --scene " + kLevel +
                                      " --save " + save,
                                  out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("Cannot use save file " + save + ": another game is playing on it"), std::string::npos) << out;
  EXPECT_EQ(Saved(save), before);

  int status = 0;
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first game stopped";
  kill(first, SIGKILL);
  waitpid(first, &status, 0);
  EXPECT_EQ(Saved(save), before);
}

TEST(SaveLock, AReadOnlySavePlaysOnWithoutSavingAndLeavesNothingBehind) {
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  std::string out;
  ASSERT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 5 --scene " + kLevel +
                                 " --save " + save,
                             out),
            0)
      << out;
  const std::map<std::string, int32_t> before = Saved(save);
  // Reading a save in write-ahead mode makes its (empty) side files: clear them, so that what is
  // left afterwards is the game's doing.
  std::filesystem::remove(save + "-wal");
  std::filesystem::remove(save + "-shm");
  chmod(dir.path().c_str(), 0755);
  chmod(save.c_str(), 0444);

  // Root writes whatever it likes: play as a user the file is read-only to.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pipe_fds[1], STDERR_FILENO);
    dup2(pipe_fds[1], STDOUT_FILENO);
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(90);
    }
    execl(KELDRON_BINARY, KELDRON_BINARY, "--headless", "--frames", "30", "--scene", kLevel.c_str(), "--save",
          save.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  out.clear();
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("cannot be written; playing on without saving"), std::string::npos) << out;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"save.db"});
  EXPECT_EQ(Saved(save), before);
}

}  // namespace
