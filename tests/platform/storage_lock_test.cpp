// One game per save: a second store on a save in use is refused and the first plays on; games
// starting at once never fail spuriously.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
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

class KeyValueStoreLockTest : public SaveFileTest {};

TEST_F(KeyValueStoreLockTest, SecondStoreOnTheSameSaveIsRefusedAndTheFirstPlaysOn) {
  KeyValueStore first;
  ASSERT_TRUE(first.Open(path));
  first.Set("PROGRESS", 2);
  first.Commit();
  {
    LogCapture log;
    KeyValueStore second;
    EXPECT_FALSE(second.Open(path));
    EXPECT_NE(second.Error().find(path), std::string::npos) << second.Error();
    EXPECT_NE(second.Error().find("another game"), std::string::npos) << second.Error();
    EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);
    EXPECT_EQ(second.Size(), 0u);  // it saw nothing of the other game's values
    second.Set("PROGRESS", 1);
    second.Commit();  // in memory only
  }
  first.Set("coins", 7);
  first.Commit();
  EXPECT_TRUE(first.Error().empty()) << first.Error();
  first.Close();

  KeyValueStore after;
  ASSERT_TRUE(after.Open(path));  // the lock went with the first store
  EXPECT_EQ(after.Get("PROGRESS", 0), 2);
  EXPECT_EQ(after.Get("coins", 0), 7);
}

// Starts `count` children at once, each opening the save that `path_of(i)` names; returns how
// many opened it (exit 0) and how many were refused as in use (exit 3).
std::pair<int, int> OpenAtOnce(int count, const std::function<std::string(int)>& path_of) {
  int go[2];
  if (pipe(go) != 0) return {-1, -1};
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(9);  // wait until the pipe closes: all start together
      auto* store = new KeyValueStore();
      if (!store->Open(path_of(i))) {
        _exit(store->Error().find("another game") != std::string::npos ? 3 : 4);
      }
      store->Set("child", i);
      store->Commit();
      usleep(200 * 1000);  // hold it while the others try
      store->Close();
      _exit(store->Error().empty() ? 0 : 5);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  int opened = 0;
  int refused = 0;
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++opened;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ++refused;
  }
  return {opened, refused};
}

TEST_F(KeyValueStoreLockTest, GamesStartingAtOnceNeverFailSpuriously) {
  // Eight new saves at once: every game plays.
  EXPECT_EQ(OpenAtOnce(8, [&](int i) { return dir().Path("save" + std::to_string(i) + ".db"); }),
            std::make_pair(8, 0));
  // Eight games on one new save: one plays, the others are told it is in use.
  EXPECT_EQ(OpenAtOnce(8, [&](int) { return dir().Path("shared.db"); }), std::make_pair(1, 7));
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir().Path("shared.db")));
  EXPECT_TRUE(store.Has("child"));
}

}  // namespace
}  // namespace kel
