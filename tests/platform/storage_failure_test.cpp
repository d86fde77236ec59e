// Places where no save can be made, saves that cannot be written, and commits that fail: the
// game plays on in memory or read-only, says so once, and retries.

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// Puts the store where saving fails or is impossible, and checks what the game still reads, what
// is logged and what is on disk afterwards. Bad paths, a second SQLite connection holding the
// lock, and files removed under an open store are tried in the test process itself. A file size
// limit and a change of user apply to a whole process, so those checks run in a forked child,
// which gives the first failed check as its exit code. The parent looks at that code first and at
// the files after it.
class KeyValueStoreFailureTest : public SaveFileTest {};
class KeyValueStoreReadOnlyTest : public SaveFileTest {};

TEST_F(KeyValueStoreFailureTest, UnusableLocationFallsBackToMemory) {
  WriteBytes(dir().Path("file.txt"), "not a folder");
  fs::create_directory(dir().Path("folder.db"));
  // These fail for root too, unlike permission bits: a regular file cannot have entries below it,
  // and a folder cannot be opened as a database.
  const std::string cases[] = {
      dir().Path("file.txt/save.db"),
      dir().Path("file.txt/deeper/still/save.db"),
      dir().Path("folder.db"),  // the path itself is a folder: it must not be moved aside
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.Error().empty());
    EXPECT_NE(store.Error().find(path), std::string::npos) << store.Error();
    EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);
    // Open returned false, yet the store must still work in memory: two sets and one remove leave
    // just coins.
    store.Set("coins", 4);
    store.Set("level", 2);
    store.Remove("level");
    store.Commit();
    EXPECT_EQ(store.Get("coins", 0), 4);
    EXPECT_FALSE(store.Has("level"));
    EXPECT_EQ(store.Size(), 1u);
    store.Close();
  }
  EXPECT_EQ(ReadBytes(dir().Path("file.txt")), "not a folder");
  EXPECT_TRUE(fs::is_directory(dir().Path("folder.db")));
  EXPECT_TRUE(fs::is_empty(dir().Path("folder.db")));
}

TEST_F(KeyValueStoreFailureTest, FailedCommitIsRetriedByTheNextOne) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set("coins", 1);
  store.Commit();

  // Another connection holding the write lock makes every commit fail until it lets go.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait until its first write.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  store.Set("coins", 2);
  store.Set("gems", 5);
  store.Commit();
  const std::vector<std::string> errors = log.Texts(LogKind::error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
  EXPECT_FALSE(store.Error().empty());
  EXPECT_EQ(store.Get("coins", 0), 2);
  // The file still holds coins = 1 from the first commit, so dropping the pending 2 is not enough:
  // the retry has to delete the row.
  store.Remove("coins");
  store.Commit();  // the same failure again is not logged again
  EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);

  ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  // Nothing was set since the last failure, so this commit must write what the two failed ones
  // left pending.
  store.Commit();
  EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);
  EXPECT_TRUE(store.Error().empty());
  store.Close();

  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_FALSE(reader.Has("coins"));
  EXPECT_EQ(reader.Get("gems", 0), 5);
  EXPECT_EQ(reader.Size(), 1u);
}

TEST_F(KeyValueStoreFailureTest, SaveRemovedWhilePlayingIsWrittenAnew) {
  struct Case {
    const char* name;
    std::function<void(const std::string& save)> lose;
  };
  const Case cases[] = {
      {"file deleted", [](const std::string& save) { fs::remove(save); }},
      {"file and side files deleted",
       [](const std::string& save) {
         // Removing a name that does not exist is no error, so the list works whichever side files
         // are present. The empty suffix is the save itself.
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save + suffix);
       }},
      {"whole folder deleted",
       [](const std::string& save) { fs::remove_all(fs::path(save).parent_path()); }},
      {"file renamed", [](const std::string& save) { fs::rename(save, save + ".old"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    // The save gets a subfolder, so the case that deletes its parent folder leaves the temporary
    // folder in place.
    const std::string save = dir().Path("keldron/save.db");
    LogCapture log;
    {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(save));
      store.Set("coins", 10);
      store.Set("level", 3);
      store.Commit();
      // On POSIX an open file that was deleted or renamed still takes writes, so write results
      // alone would not show that the save is gone from its path.
      c.lose(save);
      // Only coins changes after the loss, but the new file must also hold level = 3, so every
      // value has to be written again, not just the pending one.
      store.Set("coins", 11);
      store.Commit();
      EXPECT_TRUE(store.Error().empty()) << store.Error();
      store.Set("stars", 1);  // later commits go to the new file as usual
      store.Commit();
    }
    // Two commits follow the loss, but only the first finds the file missing and warns.
    EXPECT_EQ(log.Texts(LogKind::warning).size(), 1u);
    EXPECT_TRUE(log.Texts(LogKind::error).empty());
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(save));
    EXPECT_EQ(reopened.Size(), 3u);
    EXPECT_EQ(reopened.Get("coins", 0), 11);
    EXPECT_EQ(reopened.Get("level", 0), 3);
    EXPECT_EQ(reopened.Get("stars", 0), 1);
  }
}

// The child fills its "disk" by lowering its file size limit, then raises it again.
// Exit codes name the first check that failed.
[[noreturn]] void CommitIntoAFullDisk(const std::string& save) {
  signal(SIGXFSZ, SIG_IGN);  // over-limit writes then fail with EFBIG instead of killing
  int errors = 0;
  // The listener holds a reference to a local variable, which stays valid because this function
  // never returns.
  log::AddListener([&errors](const LogLine& line) {
    if (line.kind == LogKind::error && !line.text.empty()) ++errors;
  });
  auto* store = new KeyValueStore();  // never destroyed: the child ends by _exit
  if (!store->Open(save)) _exit(10);
  store->Set("before", 1);
  store->Commit();
  if (errors != 0) _exit(11);

  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit drops, to 65536 bytes. The hard limit is kept, since a process without
  // privileges could not raise it again afterwards.
  const rlimit full{64 * 1024, limit.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(12);
  const std::string padding(100, 'p');
  // Each key has at least 101 bytes, so 3000 of them need over 300000 bytes, far beyond the limit.
  for (int i = 0; i < 3000; ++i) store->Set(padding + std::to_string(i), i);
  store->Commit();
  if (errors != 1) _exit(13);
  // The same failure a second time must not be logged again, so the count stays at 1.
  store->Commit();
  if (errors != 1) _exit(14);
  if (store->Get(padding + "2999", -1) != 2999 || store->Get("before", -1) != 1) _exit(15);

  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(16);
  // With the limit restored, the changes kept from the failed commits go out without being set
  // again, and the error clears.
  store->Commit();
  if (errors != 1 || !store->Error().empty()) _exit(17);
  store->Close();
  _exit(0);
}

TEST_F(KeyValueStoreFailureTest, CommitIntoAFullDiskFailsCleanlyAndRetries) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Does not return, so the child never reaches the parent's checks below.
  if (child == 0) CommitIntoAFullDisk(path);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "see the exit codes in CommitIntoAFullDisk";

  KeyValueStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  // The 3000 padded keys plus "before".
  EXPECT_EQ(store.Size(), 3001u);
  EXPECT_EQ(store.Get("before", 0), 1);
  EXPECT_EQ(store.Get(std::string(100, 'p') + "1234", 0), 1234);
}


// Runs `body` as a user who may not write what root made read-only (root writes anything), in a
// child; its exit code is returned.
int AsUnprivilegedUser(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // The group must change first: once the user id is dropped, the process may no longer change
      // its group. Code 90 means the switch itself failed.
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(90);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives 100 plus the signal number, for example 111 for SIGSEGV (11),
  // which is distinct from the codes the body returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(KeyValueStoreReadOnlyTest, ReadOnlySavePlaysOnWithoutSavingAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    bool file_read_only;
    bool folder_read_only;
    bool has_save;
  };
  const Case cases[] = {
      {"read-only file", true, false, true},
      {"read-only folder", false, true, true},
      {"both", true, true, true},
      {"read-only folder without a save", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    const fs::path folder = fs::path(dir().path()) / "saves";
    fs::create_directory(folder);
    const std::string path = (folder / "save.db").string();
    if (c.has_save) {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(path));
      store.Set("PROGRESS", 3);
      store.Set("_money", 120);
      store.Close();
    }
    const std::string bytes = c.has_save ? ReadBytes(path) : "";
    // The other user must be able to pass through the temporary folder, or Open would fail for a
    // reason this test is not about.
    chmod(dir().path().c_str(), 0755);
    // 0666 lets the other user write the file, so in the "read-only folder" case the folder alone
    // stands in the way.
    if (c.has_save) chmod(path.c_str(), c.file_read_only ? 0444 : 0666);
    chmod(folder.c_str(), c.folder_read_only ? 0555 : 0777);

    const int code = AsUnprivilegedUser([&] {
      int warnings = 0;
      int errors = 0;
      log::AddListener([&](const LogLine& line) {
        warnings += line.kind == LogKind::warning;
        errors += line.kind == LogKind::error;
      });
      auto* store = new KeyValueStore();
      // Unlike an unusable location, a read-only save opens successfully, even when the folder
      // holds no save yet.
      if (!store->Open(path)) return 10;
      if (!store->ReadOnly()) return 11;
      if (store->Get("PROGRESS", -1) != (c.has_save ? 3 : -1)) return 12;
      for (int frame = 0; frame < 3; ++frame) {
        store->Set("PROGRESS", 4 + frame);
        store->Commit();
      }
      // The frames set 4, 5 and 6; the last value must be readable although none reached the disk.
      if (store->Get("PROGRESS", -1) != 6 || !store->Error().empty()) return 13;
      store->Close();
      // One warning covers the open and all three commits.
      if (warnings != 1 || errors != 0) return 14;
      return 0;
    });
    EXPECT_EQ(code, 0) << "see the return codes in the child";
    // Without write permission on the folder, a run as an ordinary user could not delete its
    // contents later.
    chmod(folder.c_str(), 0777);
    if (c.has_save) {
      EXPECT_EQ(ReadBytes(path), bytes);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Side files or moved-aside copies would show up here as extra names.
    EXPECT_EQ(names, c.has_save ? std::vector<std::string>{"save.db"} : std::vector<std::string>{});
  }
}


TEST_F(KeyValueStoreFailureTest, PathThatIsNotARegularFileIsRefused) {
  const std::string fifo = dir().Path("pipe.db");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Opening a pipe can block and reading /dev/zero never ends, so the kind of file must be known
  // before its contents are read.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));  // and does not wait for a writer on the pipe
    EXPECT_NE(store.Error().find("not a regular file"), std::string::npos) << store.Error();
  }
}

// ---------------------------------------------------------------------------------------------

}  // namespace
}  // namespace kel
