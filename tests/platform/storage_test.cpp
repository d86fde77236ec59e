/*
 * Drives KeyValueStore against real files in temporary folders and judges it from outside, by
 * reopening the save or by looking at it through plain SQLite. A value that is set can be read
 * back at once, reaches the file at Commit or Close, and returns at the next Open. Since a second
 * store on the same save is refused, a test has to close or destroy one store before it opens
 * another on that path. Crash, full-disk and permission tests run in forked children that answer
 * through pipes or exit codes, so that a kill, a file size limit or a change of user does not hit
 * the test process. Log captures count warnings and errors, and where one is created decides which
 * steps it covers.
 */
#include "platform/storage/key_value_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kKeldronApplicationId = 0x4B454C44;

using test::LogCapture;

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string, so
// a test that compares contents should first make sure that the original was not empty.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. Empty bytes leave a file of length zero, which one test uses as a save.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The output of std::mt19937 is fixed by the C++ standard, so a seed gives the same "random" file
// on each run and a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// Runs statements on the file with plain SQLite, outside the store. With `keep_log`, what was
// written stays in the write-ahead log instead of being merged into the file at close.
void RawExec(const std::string& path, const std::string& sql, bool keep_log = false) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which the bad-file cases use to build databases from
  // nothing. A failed assertion returns from this helper alone; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // SQLite normally merges the log and removes it when the last connection closes. This setting
  // turns that off for this connection, so the "-wal" file survives.
  if (keep_log) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // An expectation and not an assertion, so that the message is freed and the connection closed
  // even when the statement fails.
  EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "") << " in: " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The first column of the first row of `sql`, as text.
std::string RawQuery(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Failure is returned as text that no test expects, so a query that could not run shows up as a
  // mismatch with "<error>" in the output. A NULL value gives "<null>" instead.
  std::string result = "<error>";
  // Opened read-only, so looking at a save cannot create a missing file or change the stored
  // values.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
      // the string here.
      result = text != nullptr ? text : "<null>";
    }
    sqlite3_finalize(stmt);
  }
  // Also reached when opening failed: SQLite usually hands out a handle even then, and it has to
  // be closed.
  sqlite3_close(db);
  return result;
}

// Has is asked first so that a missing key stays out of the map and cannot be mistaken for a
// stored 0. Keys outside the given list go unnoticed, which is why the reopen test compares Size
// as well.
std::map<std::string, int32_t> Contents(const KeyValueStore& store,
                                        const std::vector<std::string>& keys) {
  std::map<std::string, int32_t> contents;
  for (const std::string& key : keys) {
    if (store.Has(key)) contents[key] = store.Get(key, 0);
  }
  return contents;
}

// Names in `dir` of moved-aside save files (not their side files).
std::vector<std::string> MovedAsideFiles(const fs::path& dir) {
  std::vector<std::string> found;
  // regex_match needs the whole name to fit, so "save.db.corrupt-00000000-000000" and the same
  // with "-2" at the end are found, while one ending in "-wal" is not.
  const std::regex name(R"(save\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, name)) found.push_back(entry.path().string());
  }
  return found;
}

// Covers both ends of the 32-bit range, an empty key, a key with a zero byte, and keys with quotes
// or SQL in them, which must be stored as plain data. The inner block ends the first store, so
// that the second may open the file.
TEST(KeyValueStoreTest, CommittedValuesSurviveReopenExactly) {
  test::TempDir dir;
  // The two folders do not exist yet; Open has to create them.
  const std::string path = dir.Path("nested/folders/save.db");
  // The length is given because the constructor would otherwise stop at the zero byte and yield
  // "a", which is another key in the table.
  const std::string nul_key("a\0b", 3);
  const std::map<std::string, int32_t> expected = {
      {"money", 1250},
      {"min", INT32_MIN},
      {"max", INT32_MAX},
      {"zero", 0},
      {"", -7},
      {"a", 1},
      {nul_key, 2},
      {"road.tile 3/\"quoted\"", 99},
      {"'); DROP TABLE kv; --", 5},
      {"straße.ключ", 42},
  };
  std::vector<std::string> all_keys = {"removed", "never set"};
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    EXPECT_EQ(store.Path(), path);
    EXPECT_TRUE(store.Error().empty());
    EXPECT_EQ(store.Size(), 0u);
    store.Set("removed", 3);
    store.Set("money", 1);
    // Committed early so that the later Remove has a real row to delete and the later Set of
    // "money" a real row to overwrite, instead of cancelling changes that never left memory.
    store.Commit();
    for (const auto& [key, value] : expected) {
      store.Set(key, value);
      all_keys.push_back(key);
    }
    store.Remove("removed");
    // Removing a key that was never set must be harmless.
    store.Remove("never set");
    EXPECT_FALSE(store.Has("removed"));
    EXPECT_EQ(store.Get("removed", -1), -1);
    EXPECT_EQ(Contents(store, all_keys), expected);
    store.Commit();
  }
  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(path)) << reopened.Error();
  EXPECT_EQ(reopened.Size(), expected.size());
  EXPECT_EQ(Contents(reopened, all_keys), expected);
  EXPECT_FALSE(reopened.Has("never set"));
  EXPECT_EQ(reopened.Get("never set", 17), 17);
}

TEST(KeyValueStoreTest, OnlyCommittedChangesReachTheFile) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  KeyValueStore writer;
  ASSERT_TRUE(writer.Open(path));
  writer.Set("coins", 1);
  writer.Set("level", 4);
  writer.Commit();

  // The pending changes are one overwrite, one new key and one removal. The store shows them at
  // once, while the file must keep coins 1 and level 4 until the commit.
  writer.Set("coins", 5);
  writer.Set("bonus", 2);
  writer.Remove("level");
  EXPECT_EQ(writer.Get("coins", 0), 5);
  // What another program reading the file sees (a second store is refused while this one plays).
  auto on_disk = [&](const std::string& key) {
    // The inner SELECT gives NULL for a missing row and coalesce turns that into 'none', so
    // absence can be compared like a value. The key is pasted into the SQL, so this helper suits
    // keys without quotes.
    return RawQuery(path, "SELECT coalesce((SELECT value FROM kv WHERE key = '" + key + "'), 'none')");
  };
  EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM kv"), "2");
  EXPECT_EQ(on_disk("coins"), "1");
  EXPECT_EQ(on_disk("level"), "4");
  EXPECT_EQ(on_disk("bonus"), "none");
  writer.Commit();
  // The count is 2 before and after, for different reasons: level went and bonus came.
  EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM kv"), "2");
  EXPECT_EQ(on_disk("coins"), "5");
  EXPECT_EQ(on_disk("bonus"), "2");
  EXPECT_EQ(on_disk("level"), "none");
  // Changes left at Close are committed by it.
  writer.Set("coins", 9);
  // Close commits the pending 9 and empties the store, so Size is 0 afterwards even though the
  // file holds two keys.
  writer.Close();
  EXPECT_EQ(writer.Size(), 0u);
  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.Get("coins", 0), 9);
}

TEST(KeyValueStoreTest, CommitWritesNothingWhenNothingChanged) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set("coins", 1);
  store.Commit();

  // data_version moves whenever another connection commits to the file.
  sqlite3* probe = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &probe), SQLITE_OK);
  // SQLite changes this number on a connection when some other connection has committed. Values
  // from different connections cannot be compared, so the same probe stays open for the whole
  // test.
  auto data_version = [probe] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(probe, "PRAGMA data_version", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int64_t version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
  };
  const int64_t before = data_version();
  store.Commit();
  store.Set("coins", 1);  // same value
  store.Commit();
  store.Remove("absent");
  store.Commit();
  // The key was never in the file, so setting and removing it leaves nothing to write.
  store.Set("gone", 3);  // set and removed again before the commit
  store.Remove("gone");
  store.Commit();
  EXPECT_EQ(data_version(), before);

  // A real change has to move the number; without this check the equality above could hold because
  // the probe notices nothing.
  store.Set("coins", 2);
  store.Commit();
  EXPECT_NE(data_version(), before);
  sqlite3_close(probe);
}

TEST(KeyValueStoreTest, NewFileIsStampedAsKeldronSave) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.Set("x", 1);
    store.Commit();
    // Read while the store is still open. Write-ahead mode is recorded in the file itself, so a
    // separate connection sees it.
    EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), "wal");
  }
  EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(kKeldronApplicationId));
  EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), "1");
  EXPECT_EQ(RawQuery(path, "SELECT value FROM kv WHERE key = 'x'"), "1");
}

TEST(KeyValueStoreTest, InMemoryStoreNeverTouchesTheDisk) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set("saved", 1);
  store.Commit();

  // Called on a store that already has a file open. The store must let go of that file, start
  // empty and have no path, and what follows must not reach the old save.
  store.OpenInMemory();
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_TRUE(store.Path().empty());
  store.Set("cheat", 1000);
  store.Commit();
  EXPECT_EQ(store.Get("cheat", 0), 1000);
  store.Remove("cheat");
  store.Set("cheat2", 7);
  store.Close();

  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.Size(), 1u);
  EXPECT_EQ(reader.Get("saved", 0), 1);
  // Closed before the folder is listed, since an open store may have its "-wal" and "-shm" files
  // beside the save; the last clean close removes them.
  reader.Close();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"save.db"});
}

// ---------------------------------------------------------------------------------------------
// Crash safety: a child process commits frame after frame and is killed with SIGKILL.

// Messages from the child: +n after frame n was committed, -n after frame n was set up but
// before its commit.
void Report(int fd, int32_t message) {
  // A write this small to a pipe is not split, so the parent reads whole messages. If it fails,
  // the child ends with a code of its own.
  if (write(fd, &message, sizeof message) != sizeof message) _exit(4);
}

// Tests fill this by position, as in {100, 60, true}, so the order of the fields matters.
struct FramePlan {
  int extra_keys = 0;     // "tile.<i>" keys that also take the frame number every frame
  int stop_frame = 0;     // the child stops and waits to be killed at this frame (0: never)
  // Has an effect just when stop_frame is set: the child then halts after the sets of that frame
  // instead of after its commit.
  bool stop_before_commit = false;
};

// Runs in the forked child; never returns and never runs the test framework's teardown.
[[noreturn]] void CommitFramesUntilKilled(const std::string& path, int fd, FramePlan plan) {
  auto* store = new KeyValueStore();  // never destroyed: the child ends by _exit or SIGKILL
  if (!store->Open(path)) _exit(2);
  // Carries on from the saved frame, so numbers keep rising when the child is started again on the
  // same file, and stop_frame counts from the life of the save, not of the process.
  int32_t frame = store->Get("frame", 0);
  std::vector<std::string> tiles;
  for (int i = 0; i < plan.extra_keys; ++i) tiles.push_back("tile." + std::to_string(i));
  for (int n = 0; n < 1000000; ++n) {
    ++frame;
    store->Set("frame", frame);
    for (const std::string& tile : tiles) store->Set(tile, frame);
    // Set after the tiles, so the frame number and the value derived from it enclose the other
    // writes. A save holding part of a frame would break the rule that money is ten times frame.
    store->Set("money", frame * 10);
    if (frame == plan.stop_frame && plan.stop_before_commit) {
      Report(fd, -frame);
      // pause returns after a handled signal, hence the loop; the child stays here until SIGKILL
      // ends it.
      for (;;) pause();
    }
    store->Commit();
    // Sent after Commit has returned, so a frame the parent has heard of must be in the file after
    // the kill.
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
  // The parent reads reports until the plan's stopping point, waits delay_us, kills the child, and
  // then reads what was still in the pipe. An empty result means that the run itself went wrong
  // and says nothing about the save.
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(fds[0]);
    CommitFramesUntilKilled(path, fds[1], plan);
  }
  // The parent has to give up its own write end; otherwise the pipe would stay open after the
  // child's death and the reading loop at the end would never finish.
  close(fds[1]);
  KillResult result;
  int seen = 0;
  bool ok = true;
  while (true) {
    pollfd waiting{fds[0], POLLIN, 0};
    // Waits at most 30 seconds for a report, so a child that hangs fails the test instead of
    // blocking it.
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
    // With stop_frame 60 the wait lasts until frame 60 is reported and reports is ignored. With
    // stop_frame 0 it ends after the given number of reports, whatever frame numbers they carry.
    if (message == plan.stop_frame || (plan.stop_frame == 0 && seen >= reports)) break;
  }
  // The child keeps committing during this wait, so the kill can land in the middle of a later
  // frame.
  if (delay_us > 0) usleep(static_cast<useconds_t>(delay_us));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Commits reported while the kill was on its way count too.
  int32_t message = 0;
  // Data written before the death stays readable in the pipe. Reading goes on to its end, because
  // the save has to be held against the last commit reported and not the one seen before the kill.
  while (ok && read(fds[0], &message, sizeof message) == sizeof message) {
    if (message > 0) result.last_committed = message;
  }
  close(fds[0]);
  if (!ok) return std::nullopt;
  // Makes sure that the kill ended the child; an exit of its own would mean that no crash was
  // tested.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child exit status " << status;
  return result;
}

// Reopens the save after a kill and checks that it holds one whole frame, at least `at_least`.
int32_t ExpectWholeFrame(const std::string& path, int extra_keys, int32_t at_least) {
  // Created before Open, so that a save treated as damaged and replaced would show up as a
  // warning.
  LogCapture log;
  KeyValueStore store;
  EXPECT_TRUE(store.Open(path)) << store.Error();
  EXPECT_TRUE(log.Texts(LogKind::warning).empty()) << "the killed save was not readable";
  const int32_t frame = store.Get("frame", -1);
  EXPECT_GE(frame, at_least);
  // Ties two keys of one frame together: frame 60 must come with money 600.
  EXPECT_EQ(store.Get("money", -1), frame * 10) << "frame " << frame << " was torn";
  // The 2 stands for "frame" and "money"; the rest are the tiles. A surplus or missing key fails
  // even if the known ones agree.
  EXPECT_EQ(store.Size(), static_cast<size_t>(2 + extra_keys));
  // Mismatches are counted and reported once, since a torn big frame could otherwise print
  // hundreds of failures.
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

TEST(KeyValueStoreCrashTest, KillAtAnyMomentKeepsWholeCommittedFrames) {
  const FreeRunCase cases[] = {
      {"two keys a frame", 0, {{50, 0}, {73, 200}, {120, 1000}}},
      {"big frames, often killed mid-commit",
       400,
       {{50, 0}, {51, 150}, {52, 400}, {53, 800}, {54, 1300}, {55, 2000}, {56, 3500}, {57, 6000}}},
  };
  for (const FreeRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.Path("save.db");
    int32_t stored = 0;
    for (const KillPoint& point : c.runs) {
      SCOPED_TRACE("run killed " + std::to_string(point.delay_us) + " us after report " +
                   std::to_string(point.reports));
      const std::optional<KillResult> killed =
          RunAndKill(path, {c.extra_keys, 0, false}, point.reports, point.delay_us);
      ASSERT_TRUE(killed.has_value());
      // The child starts from the stored frame and adds one per commit. If the first run leaves
      // frame 52, the second, with 73 reports, must have reached at least 125.
      ASSERT_GE(killed->last_committed, stored + point.reports);
      // The file may be ahead of the last report, because a kill can fall between a commit and its
      // message. Hence a lower bound, and the frame actually found becomes the base of the next
      // run.
      stored = ExpectWholeFrame(path, c.extra_keys, killed->last_committed);
    }
  }
}

// Frame 60 is where the child halts. Stopped after the commit, the save holds 60; stopped after
// the sets but before it, nothing of frame 60 may be there and 59 is expected.
TEST(KeyValueStoreCrashTest, KillAtAKnownPointKeepsExactlyTheCommittedFrame) {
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
    test::TempDir dir;
    const std::string path = dir.Path("save.db");
    const std::optional<KillResult> killed =
        RunAndKill(path, {100, 60, c.stop_before_commit}, 0);
    ASSERT_TRUE(killed.has_value());
    EXPECT_EQ(killed->stopped_before_commit, c.stop_before_commit);
    // The helper checks that the frame is whole and not older than expected; comparing its result
    // as well rules out a newer one.
    EXPECT_EQ(ExpectWholeFrame(path, 100, c.expected_frame), c.expected_frame);
  }
}

// ---------------------------------------------------------------------------------------------
// Files that are not a usable save are moved aside, never written to.

// A real save with enough data to span many pages, closed so that all of it is in the main file.
void MakeBigSave(const std::string& path) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  for (int i = 0; i < 3000; ++i) store.Set("road.segment." + std::to_string(i), i * 7);
  store.Close();
  // Proves that the log was merged, so that damage done to the main file by the callers hits the
  // data itself and no intact copy remains beside it.
  ASSERT_FALSE(fs::exists(path + "-wal"));
}

struct BadFileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};

// Built once and handed out by reference; the corruption test copies the list before adding its
// own rows. Each maker receives a path with no file there yet and leaves an unusable one.
const std::vector<BadFileCase>& BadFileCases() {
  static const std::vector<BadFileCase> cases = {
      {"random bytes, with a stray side file",
       [](const std::string& path) {
         WriteBytes(path, RandomBytes(8192, 1));
         // The stray log must travel with the file. Left behind, it would lie beside the fresh
         // save under the name that SQLite uses for that save's own log.
         WriteBytes(path + "-wal", RandomBytes(3000, 2));
       }},
      {"real save cut in half",
       [](const std::string& path) {
         MakeBigSave(path);
         fs::resize_file(path, fs::file_size(path) / 2);
       }},
      {"real save with damaged pages",
       [](const std::string& path) {
         MakeBigSave(path);
         std::string bytes = ReadBytes(path);
         const std::string noise = RandomBytes(bytes.size() / 2, 3);
         // Overwrites as many bytes as half the file, starting at offset 4096. The header still
         // looks like a proper database, so the damage has to be found beyond it.
         bytes.replace(4096, noise.size(), noise);  // keep the header page
         WriteBytes(path, bytes);
       }},
      {"another program's database",
       [](const std::string& path) {
         RawExec(path,
                 "PRAGMA application_id = 305419896;"
                 "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                 "INSERT INTO users(name) VALUES('someone');");
       }},
      {"another program's database with an unmerged log",
       [](const std::string& path) {
         RawExec(path,
                 "PRAGMA journal_mode = WAL; PRAGMA application_id = 305419896;"
                 "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                 "INSERT INTO users(name) VALUES('someone');",
                 true);
         // Confirms that the log really was left unmerged; with an empty one this row would repeat
         // the row before it.
         ASSERT_GT(fs::file_size(path + "-wal"), 0u);
       }},
      {"unstamped database with other tables only",
       [](const std::string& path) {
         // A database without a stamp, whose only table is somebody else's, must not be adopted as
         // a new save.
         RawExec(path, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);");
       }},
      {"another program's database that has a kv table",
       [](const std::string& path) {
         // The table has the shape that SaveHolding gives a save, so the foreign application id is
         // the only thing that marks this file as not ours.
         RawExec(path,
                 "PRAGMA application_id = 305419896;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                 "WITHOUT ROWID; INSERT INTO kv VALUES('coins', 3);");
       }},
      {"kv table hidden behind a damaged schema entry",
       [](const std::string& path) {
         // writable_schema allows the UPDATE to edit SQLite's own list of tables, which ordinary
         // statements may not do.
         RawExec(path,
                 "CREATE TABLE kv(ke9 TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = 'tablE' WHERE name = 'kv';");
       }},
      {"schema of a format SQLite does not know",
       [](const std::string& path) {
         RawExec(path, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;");
         std::string bytes = ReadBytes(path);
         // The format number is a four-byte big-endian value at offset 44 of the header, so its
         // lowest byte is at 47.
         bytes[47] = 9;  // the schema format number: only 1 to 4 exist ("unsupported file format")
         WriteBytes(path, bytes);
       }},
      {"kv table of the wrong shape",
       [](const std::string& path) {
         RawExec(path,
                 "CREATE TABLE kv(name TEXT PRIMARY KEY, value INTEGER, extra INTEGER);"
                 "INSERT INTO kv VALUES('coins', 5, 1);");
       }},
  };
  return cases;
}

// Our own schema and stamp holding one bad value.
std::function<void(const std::string&)> SaveHolding(const std::string& value_sql) {
  // value_sql is captured by copy, because the returned function runs long after the argument is
  // gone. It is pasted in as SQL, so text needs its own quotes, as in "'lots'".
  return [value_sql](const std::string& path) {
    RawExec(path,
            "PRAGMA application_id = " + std::to_string(kKeldronApplicationId) +
                "; PRAGMA user_version = 1;"
                "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                "WITHOUT ROWID;"
                "INSERT INTO kv VALUES('fine', 1);"
                "INSERT INTO kv VALUES('coins', " + value_sql + ");");
    // Everything but the one value is a save of ours.
    ASSERT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(kKeldronApplicationId));
  };
}

TEST(KeyValueStoreCorruptionTest, UnusableFileIsMovedAsideAndReplacedByAFreshSave) {
  std::vector<BadFileCase> cases = BadFileCases();
  // An INTEGER column in SQLite still accepts these values: text that is no number stays text, 2.5
  // stays a fraction, a blob stays a blob, and 5000000000 is a valid 64-bit integer but beyond the
  // 2147483647 that fits in int32_t. One such row makes the whole save unusable, although 'fine'
  // is valid.
  cases.push_back({"text value", SaveHolding("'lots'")});
  cases.push_back({"value beyond 32 bits", SaveHolding("5000000000")});
  cases.push_back({"fractional value", SaveHolding("2.5")});
  cases.push_back({"blob value", SaveHolding("x'0102'")});
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.Path("save.db");
    c.make(path);
    // Read before Open, which moves the file away; the moved copy is held against these bytes
    // later.
    const std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());
    std::map<std::string, std::string> side_files;
    for (const char* suffix : {"-wal", "-journal"}) {  // -shm is only an index readers touch
      if (fs::exists(path + suffix)) side_files[suffix] = ReadBytes(path + suffix);
    }

    LogCapture log;
    {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(path)) << store.Error();
      EXPECT_TRUE(store.Error().empty());
      EXPECT_EQ(store.Size(), 0u);
      // The old value must not leak into the fresh save, even from files with a readable 'coins'
      // row.
      EXPECT_FALSE(store.Has("coins"));
      store.Set("fresh", 7);
      store.Commit();
    }

    const std::vector<std::string> moved = MovedAsideFiles(dir.path());
    ASSERT_EQ(moved.size(), 1u);
    // The comparison sits inside EXPECT_TRUE so that a failure prints the message and not the
    // binary contents of both files.
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved-aside file was altered";
    for (const auto& [suffix, bytes] : side_files) {
      EXPECT_TRUE(ReadBytes(moved[0] + suffix) == bytes) << suffix << " was not moved along";
    }
    const std::vector<std::string> warnings = log.Texts(LogKind::warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The single warning has to name the moved file, since that is how a player can find the old
    // save again.
    EXPECT_NE(warnings[0].find(moved[0]), std::string::npos) << warnings[0];
    EXPECT_TRUE(log.Texts(LogKind::error).empty());

    // A new capture and a second Open show that the replacement is a proper save: no warning, the
    // value still there, and no further file moved aside.
    LogCapture reopen_log;
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_TRUE(reopen_log.Texts(LogKind::warning).empty());
    EXPECT_EQ(reopened.Size(), 1u);
    EXPECT_EQ(reopened.Get("fresh", 0), 7);
    reopened.Close();
    EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(kKeldronApplicationId));
    EXPECT_EQ(MovedAsideFiles(dir.path()).size(), 1u);
  }
}

TEST(KeyValueStoreCorruptionTest, RepeatedCorruptionKeepsEveryEarlierCopy) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  std::vector<std::string> originals;
  // The three rounds can fall within one second and so share a time stamp in the name, which is
  // when the extra number at the end is needed to keep an earlier copy from being overwritten.
  for (unsigned round = 0; round < 3; ++round) {
    originals.push_back(RandomBytes(5000, 10 + round));
    WriteBytes(path, originals.back());
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
  }
  std::vector<std::string> kept;
  for (const std::string& moved : MovedAsideFiles(dir.path())) kept.push_back(ReadBytes(moved));
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(kept.begin(), kept.end());
  std::sort(originals.begin(), originals.end());
  EXPECT_TRUE(kept == originals) << "moved-aside copies: " << kept.size();
}

TEST(KeyValueStoreCorruptionTest, ZeroLengthFileIsANewSave) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  WriteBytes(path, "");
  LogCapture log;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    EXPECT_EQ(store.Size(), 0u);
    // There is no Commit or Close here: the store's destructor has to write the value that is read
    // back below.
    store.Set("coins", 3);
  }
  EXPECT_TRUE(log.Texts(LogKind::warning).empty());
  EXPECT_TRUE(MovedAsideFiles(dir.path()).empty());
  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_EQ(reopened.Get("coins", 0), 3);
}

// ---------------------------------------------------------------------------------------------
// Places where no save can be made, and commits that fail.

TEST(KeyValueStoreFailureTest, UnusableLocationFallsBackToMemory) {
  test::TempDir dir;
  WriteBytes(dir.Path("file.txt"), "not a folder");
  fs::create_directory(dir.Path("folder.db"));
  const std::string cases[] = {
      dir.Path("file.txt/save.db"),
      dir.Path("file.txt/deeper/still/save.db"),
      dir.Path("folder.db"),  // the path itself is a folder: it must not be moved aside
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.Error().empty());
    EXPECT_NE(store.Error().find(path), std::string::npos) << store.Error();
    EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);
    store.Set("coins", 4);
    store.Set("level", 2);
    store.Remove("level");
    store.Commit();
    EXPECT_EQ(store.Get("coins", 0), 4);
    EXPECT_FALSE(store.Has("level"));
    EXPECT_EQ(store.Size(), 1u);
    store.Close();
  }
  // The failed attempts must leave what was in the way as it was: the text file unchanged, the
  // folder in place and empty.
  EXPECT_EQ(ReadBytes(dir.Path("file.txt")), "not a folder");
  EXPECT_TRUE(fs::is_directory(dir.Path("folder.db")));
  EXPECT_TRUE(fs::is_empty(dir.Path("folder.db")));
}

TEST(KeyValueStoreFailureTest, FailedCommitIsRetriedByTheNextOne) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set("coins", 1);
  store.Commit();

  // Another connection holding the write lock makes every commit fail until it lets go.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write; readers
  // are still let in.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  store.Set("coins", 2);
  store.Set("gems", 5);
  store.Commit();
  const std::vector<std::string> errors = log.Texts(LogKind::error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
  EXPECT_FALSE(store.Error().empty());
  // A failed commit does not undo the values in memory.
  EXPECT_EQ(store.Get("coins", 0), 2);
  // "coins" is now pending as a removal on top of the failed write of 2. The retry has to apply
  // the latest state: coins gone, gems 5.
  store.Remove("coins");
  store.Commit();  // the same failure again is not logged again
  EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);

  ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  store.Commit();
  // Still one error in total. The successful retry adds no message and clears Error.
  EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);
  EXPECT_TRUE(store.Error().empty());
  store.Close();

  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_FALSE(reader.Has("coins"));
  EXPECT_EQ(reader.Get("gems", 0), 5);
  EXPECT_EQ(reader.Size(), 1u);
}

// On Linux a deleted or renamed file stays writable through an open descriptor, so a commit could
// succeed into a file that no path leads to any more. The store has to notice this, warn once, and
// write the save again at its path.
TEST(KeyValueStoreFailureTest, SaveRemovedWhilePlayingIsWrittenAnew) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> lose;
  };
  const Case cases[] = {
      {"file deleted", [](const std::string& path) { fs::remove(path); }},
      {"file and side files deleted",
       [](const std::string& path) {
         // fs::remove returns false for a name that does not exist and does not throw, so a
         // missing side file does no harm.
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
       }},
      {"whole folder deleted",
       [](const std::string& path) { fs::remove_all(fs::path(path).parent_path()); }},
      {"file renamed", [](const std::string& path) { fs::rename(path, path + ".old"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // The save lives in a subfolder so that the "whole folder deleted" row leaves the temporary
    // folder itself alone.
    const std::string path = dir.Path("keldron/save.db");
    LogCapture log;
    {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(path));
      store.Set("coins", 10);
      store.Set("level", 3);
      store.Commit();
      c.lose(path);
      store.Set("coins", 11);
      store.Commit();
      EXPECT_TRUE(store.Error().empty()) << store.Error();
      store.Set("stars", 1);  // later commits go to the new file as usual
      store.Commit();
    }
    EXPECT_EQ(log.Texts(LogKind::warning).size(), 1u);
    EXPECT_TRUE(log.Texts(LogKind::error).empty());
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    // Three keys: coins 11 from after the loss, stars 1 from the later commit, and level 3, which
    // did not change after the loss. So the new file must be written from the full contents and
    // not just from the pending changes.
    EXPECT_EQ(reopened.Size(), 3u);
    EXPECT_EQ(reopened.Get("coins", 0), 11);
    EXPECT_EQ(reopened.Get("level", 0), 3);
    EXPECT_EQ(reopened.Get("stars", 0), 1);
  }
}

// The child fills its "disk" by lowering its file size limit, then raises it again.
// Exit codes name the first check that failed.
[[noreturn]] void CommitIntoAFullDisk(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);  // over-limit writes then fail with EFBIG instead of killing
  int errors = 0;
  // Counts errors by reference to a local variable; that holds because this function ends in _exit
  // and never returns while the listener exists.
  log::AddListener([&errors](const LogLine& line) {
    if (line.kind == LogKind::error && !line.text.empty()) ++errors;
  });
  auto* store = new KeyValueStore();  // never destroyed: the child ends by _exit
  if (!store->Open(path)) _exit(10);
  store->Set("before", 1);
  store->Commit();
  if (errors != 0) _exit(11);

  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Lowers just the soft limit, to 65536 bytes. The hard limit stays, because an unprivileged
  // process could not raise it again afterwards.
  const rlimit full{64 * 1024, limit.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(12);
  const std::string padding(100, 'p');
  // 3000 keys of more than 100 bytes come to over 300000 bytes, far beyond the limit, so the
  // commit has to fail.
  for (int i = 0; i < 3000; ++i) store->Set(padding + std::to_string(i), i);
  store->Commit();
  if (errors != 1) _exit(13);
  store->Commit();
  // The second attempt fails in the same way and must not be logged again.
  if (errors != 1) _exit(14);
  // Both the values that could not be saved and the one saved earlier must still be readable from
  // memory.
  if (store->Get(padding + "2999", -1) != 2999 || store->Get("before", -1) != 1) _exit(15);

  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(16);
  store->Commit();
  // With room again, the commit succeeds without a new error and Error is cleared.
  if (errors != 1 || !store->Error().empty()) _exit(17);
  store->Close();
  _exit(0);
}

TEST(KeyValueStoreFailureTest, CommitIntoAFullDiskFailsCleanlyAndRetries) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Does not return, so the lines below run in the parent alone, whose file size limit and signal
  // handling are untouched.
  if (child == 0) CommitIntoAFullDisk(path);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "see the exit codes in CommitIntoAFullDisk";

  KeyValueStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  // The 3000 padded keys and "before": the retry wrote the whole batch.
  EXPECT_EQ(store.Size(), 3001u);
  EXPECT_EQ(store.Get("before", 0), 1);
  EXPECT_EQ(store.Get(std::string(100, 'p') + "1234", 0), 1234);
}

// ---------------------------------------------------------------------------------------------
// One game per save, and saves that cannot be written.

TEST(KeyValueStoreLockTest, SecondStoreOnTheSameSaveIsRefusedAndTheFirstPlaysOn) {
  test::TempDir dir;
  const std::string path = dir.Path("save.db");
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
  // The first store must still be able to commit after the other one has come and gone.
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
      // A child has to close its copy of the write end, or its own read below would never see the
      // end of the pipe.
      close(go[1]);
      char byte;
      // Nothing is ever written to this pipe; a result of 0 means that the write ends are closed,
      // which happens when the parent has started the last child.
      if (read(go[0], &byte, 1) != 0) _exit(9);  // wait until the pipe closes: all start together
      auto* store = new KeyValueStore();
      if (!store->Open(path_of(i))) {
        // Code 3 is the expected refusal, 4 a failure to open for some other reason.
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
  // Gives the start signal to the waiting children.
  close(go[1]);
  int opened = 0;
  int refused = 0;
  for (const pid_t child : children) {
    int status = 0;
    // Other exit codes add to neither count, so a spurious failure makes the two numbers fall
    // short of count.
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++opened;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ++refused;
  }
  return {opened, refused};
}

// Separate saves must not get in each other's way, giving 8 and 0. On a shared new save one child
// wins and seven are told that it is in use, giving 1 and 7, even though they may all try to
// create the file together.
TEST(KeyValueStoreLockTest, GamesStartingAtOnceNeverFailSpuriously) {
  test::TempDir dir;
  // Eight new saves at once: every game plays.
  EXPECT_EQ(OpenAtOnce(8, [&](int i) { return dir.Path("save" + std::to_string(i) + ".db"); }),
            std::make_pair(8, 0));
  // Eight games on one new save: one plays, the others are told it is in use.
  EXPECT_EQ(OpenAtOnce(8, [&](int) { return dir.Path("shared.db"); }), std::make_pair(1, 7));
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.Path("shared.db")));
  // Which child won is a matter of timing, so the key is checked and not its value.
  EXPECT_TRUE(store.Has("child"));
}

// Runs `body` as a user who may not write what root made read-only (root writes anything), in a
// child; its exit code is returned.
int AsUnprivilegedUser(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // The group is changed first, because after setuid the process no longer has the right to do
      // so. Code 90 reports a failed switch, so the body never runs as root.
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(90);
    }
    // _exit keeps the forked copy from running the test framework's own shutdown.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is mapped above 100, so signal 9 gives 109 and cannot pass for a code
  // returned by the body.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST(KeyValueStoreReadOnlyTest, ReadOnlySavePlaysOnWithoutSavingAndLeavesNothingBehind) {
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
    test::TempDir dir;
    // A separate folder holds the save, so its permissions can be changed without touching those
    // of the temporary folder around it.
    const fs::path folder = fs::path(dir.path()) / "saves";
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
    // The other user needs to pass through this folder to reach the save.
    chmod(dir.path().c_str(), 0755);
    // Whatever a row does not restrict is opened to everybody, so that the file or the folder
    // named by the row is the one thing that stops the writing.
    if (c.has_save) chmod(path.c_str(), c.file_read_only ? 0444 : 0666);
    chmod(folder.c_str(), c.folder_read_only ? 0555 : 0777);

    const int code = AsUnprivilegedUser([&] {
      int warnings = 0;
      int errors = 0;
      // Added in the child, so these counters see nothing from the parent, and the parent's log is
      // not affected.
      log::AddListener([&](const LogLine& line) {
        warnings += line.kind == LogKind::warning;
        errors += line.kind == LogKind::error;
      });
      auto* store = new KeyValueStore();
      if (!store->Open(path)) return 10;
      if (!store->ReadOnly()) return 11;
      // Existing values must be loaded even though they cannot be saved; without a save the
      // default -1 comes back.
      if (store->Get("PROGRESS", -1) != (c.has_save ? 3 : -1)) return 12;
      // Sets 4, 5 and 6 with a commit after each, so 6 is read below. Three commits that save
      // nothing must not set Error or add messages beyond the one warning.
      for (int frame = 0; frame < 3; ++frame) {
        store->Set("PROGRESS", 4 + frame);
        store->Commit();
      }
      if (store->Get("PROGRESS", -1) != 6 || !store->Error().empty()) return 13;
      store->Close();
      if (warnings != 1 || errors != 0) return 14;
      return 0;
    });
    EXPECT_EQ(code, 0) << "see the return codes in the child";
    // Write permission comes back so that the temporary folder can be emptied when the test ends.
    chmod(folder.c_str(), 0777);
    if (c.has_save) {
      EXPECT_EQ(ReadBytes(path), bytes);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // No "-wal", "-shm" or other side file may remain, not even where just the file was read-only
    // and the folder could be written.
    EXPECT_EQ(names, c.has_save ? std::vector<std::string>{"save.db"} : std::vector<std::string>{});
  }
}

// Opening a named pipe for reading normally blocks until somebody opens it for writing, and
// /dev/zero can be read without end. The kind of file therefore has to be checked before its
// contents are looked at.
TEST(KeyValueStoreFailureTest, PathThatIsNotARegularFileIsRefused) {
  test::TempDir dir;
  const std::string fifo = dir.Path("pipe.db");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));  // and does not wait for a writer on the pipe
    EXPECT_NE(store.Error().find("not a regular file"), std::string::npos) << store.Error();
  }
}

// ---------------------------------------------------------------------------------------------

class SavedEnvironment {
 public:
  SavedEnvironment() {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied, because the pointer from getenv may stop being valid once the
      // variable is changed. nullopt records that the variable was not set, which differs from set
      // but empty.
      _saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                 : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    // Puts the variables back when the test ends, also after a failed check, so later tests in
    // this process see the original environment.
    for (const auto& [name, value] : _saved) Put(name, value);
  }
  // An empty string sets the variable to empty while nullopt removes it; the path test needs both.
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// An absolute XDG_DATA_HOME wins, with or without a slash at its end. Unset, empty or relative, it
// is passed over in favour of HOME with ".local/share" added. If HOME is unset or empty too, the
// current folder takes its place.
TEST(DefaultSavePathTest, FollowsXdgDataHomeThenHome) {
  const std::string cwd = fs::current_path().string();
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/worker", "/data/xdg/keldron/save.db"},
      {"/data/xdg/", std::nullopt, "/data/xdg/keldron/save.db"},
      {std::nullopt, "/home/worker", "/home/worker/.local/share/keldron/save.db"},
      {"", "/home/worker", "/home/worker/.local/share/keldron/save.db"},
      {"relative/dir", "/home/worker", "/home/worker/.local/share/keldron/save.db"},
      {std::nullopt, std::nullopt, cwd + "/.local/share/keldron/save.db"},
      {"", "", cwd + "/.local/share/keldron/save.db"},
  };
  // Created before the loop changes the variables, so it captures the values that have to be
  // restored.
  SavedEnvironment saved;
  for (const Case& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg_data_home.value_or("<unset>") +
                 " HOME=" + c.home.value_or("<unset>"));
    SavedEnvironment::Put("XDG_DATA_HOME", c.xdg_data_home);
    SavedEnvironment::Put("HOME", c.home);
    EXPECT_EQ(DefaultSavePath(), c.expected);
  }
}

}  // namespace
}  // namespace kel
