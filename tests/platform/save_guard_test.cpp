// Saves that guard themselves: damage SQLite's own checks let through (a flipped byte inside a
// key or a value) is found by the save's checksum when it opens and the save is kept aside; a
// save from a newer build is refused and left byte for byte; a save from before the checksum,
// or one last written by a build that keeps none, opens with every value it holds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"
#include "storage_fixture.h"
#include "support/command.h"
#include "support/log_capture.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int32_t>;
using SaveGuard = SaveFileTest;

const Values kValues = {
    {"ZUB_KELDRON_7__PROGRESS", 2}, {"ZUB_KELDRON_7__money", 0x12345678}, {"ZUB_KELDRON_7__HINT", -3}, {"", 7}};

Values Loaded(KeyValueStore& store) { return store.Entries(); }

// A save of this build holding kValues, closed so that all of it is in the main file.
void MakeSave(const std::string& path) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  for (const auto& [key, value] : kValues) store.Set(key, value);
  store.Close();
  ASSERT_FALSE(fs::exists(path + "-wal"));
}

// A save as the game wrote it before the checksum: format 1, the kv table alone.
void MakeSaveFromBefore(const std::string& path) {
  std::string sql =
      "PRAGMA journal_mode = WAL; PRAGMA application_id = " + std::to_string(kKeldronApplicationId) +
      "; PRAGMA user_version = 1;"
      "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";
  for (const auto& [key, value] : kValues) sql += "INSERT INTO kv VALUES('" + key + "', " + std::to_string(value) + ");";
  RawExec(path, sql);
}

// Replaces the first `from` in the file's bytes by `to` (of the same length).
void Flip(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(path);
  const size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << "no \"" << from << "\" in the file";
  bytes.replace(at, to.size(), to);
  WriteBytes(path, bytes);
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST_F(SaveGuard, DamageInsideAKeyOrAValueIsFoundAtOpenAndTheSaveIsKeptAside) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"a letter of a key", [](const std::string& p) { Flip(p, "PROGRESS", "PROGRESQ"); }},
      {"a bit of a value", [](const std::string& p) { Flip(p, "\x12\x34\x56\x78", "\x12\x34\x56\x79"); }},
      {"the sum itself", [](const std::string& p) { RawExec(p, "UPDATE kv_sum SET sum = sum + 1"); }},
      {"a trigger dropped", [](const std::string& p) { RawExec(p, "DROP TRIGGER kv_sum_update"); }},
      {"the checksum row gone", [](const std::string& p) { RawExec(p, "DELETE FROM kv_sum"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    MakeSave(path);
    c.damage(path);
    EXPECT_EQ(RawQuery(path, "PRAGMA quick_check"), "ok") << "SQLite's own check finds it: not what this case is for";
    const std::string damaged = ReadBytes(path);

    test::LogCapture log;
    {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(path)) << store.Error();
      EXPECT_EQ(store.Size(), 0u) << "a damaged save's values were loaded";
      store.Set("fresh", 1);
    }
    const std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == damaged) << "the kept file was altered";
    const std::vector<std::string> warnings = log.Texts(LogKind::warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Save file " + path + " is not a usable save"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(moved[0]), std::string::npos) << warnings[0];
    KeyValueStore fresh;
    ASSERT_TRUE(fresh.Open(path));
    EXPECT_EQ(Loaded(fresh), (Values{{"fresh", 1}}));
  }
}

TEST_F(SaveGuard, ASaveOfANewerFormatIsRefusedAndLeftByteForByte) {
  // Stamped in the file's header, and stamped only in its write-ahead log (not yet merged).
  for (const bool in_log : {false, true}) {
    SCOPED_TRACE(in_log ? "in the log" : "in the header");
    NewCase();
    MakeSave(path);
    if (in_log) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 3", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    } else {
      RawExec(path, "PRAGMA user_version = 999");
    }
    const std::set<std::string> names = Names(dir().path());
    const std::string bytes = ReadBytes(path);
    const std::string log_bytes = in_log ? ReadBytes(path + "-wal") : "";

    test::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_NE(store.Error().find("Cannot use save file " + path + ": it was saved by a newer version of the game (save "
                                 "format " + std::string(in_log ? "3" : "999")),
              std::string::npos)
        << store.Error();
    EXPECT_EQ(log.Texts(LogKind::error).size(), 1u);
    EXPECT_EQ(store.Size(), 0u);
    store.Set("money", 5);
    store.Close();
    EXPECT_TRUE(ReadBytes(path) == bytes) << "the newer save was changed";
    if (in_log) {
      EXPECT_TRUE(ReadBytes(path + "-wal") == log_bytes) << "its log was changed";
    }
    EXPECT_EQ(Names(dir().path()), names);
  }
}

TEST_F(SaveGuard, ANegativeSaveFormatIsTreatedAsDamage) {
  MakeSave(path);
  RawExec(path, "PRAGMA user_version = -1");
  test::LogCapture log;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(MovedAside().size(), 1u);
  ASSERT_EQ(log.Texts(LogKind::warning).size(), 1u);
  EXPECT_NE(log.Texts(LogKind::warning)[0].find("save format -1 is not a valid one"), std::string::npos);
}

TEST_F(SaveGuard, ASaveFromBeforeTheChecksumOpensWithEveryValueAndGainsOneAtTheNextCommit) {
  MakeSaveFromBefore(path);
  test::LogCapture log;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    EXPECT_EQ(Loaded(store), kValues);
    EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), "1") << "changed before any commit";
    store.Commit();  // nothing changed, yet the save gains its checksum
    EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), "2");
    EXPECT_EQ(RawQuery(path, "SELECT stale FROM kv_sum"), "0");
  }
  EXPECT_TRUE(log.Texts(LogKind::warning).empty());
  EXPECT_TRUE(log.Texts(LogKind::error).empty());
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(Loaded(store), kValues);
  }
  // From now on it guards itself.
  Flip(path, "PROGRESS", "PROGRESQ");
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(MovedAside().size(), 1u);
}

// A build from before the checksum writes a newer save as if it were its own: the triggers mark
// the sum stale, and the values it wrote stand.
TEST_F(SaveGuard, ASaveLastWrittenByABuildWithoutTheChecksumOpensAsItStands) {
  MakeSave(path);
  RawExec(path,
          "BEGIN IMMEDIATE;"
          "INSERT INTO kv(key, value) VALUES('ZUB_KELDRON_7__money', 99) ON CONFLICT(key) DO UPDATE SET value = "
          "excluded.value;"
          "INSERT INTO kv(key, value) VALUES('new', 1) ON CONFLICT(key) DO UPDATE SET value = excluded.value;"
          "DELETE FROM kv WHERE key = 'ZUB_KELDRON_7__HINT'; COMMIT;");
  EXPECT_EQ(RawQuery(path, "SELECT stale FROM kv_sum"), "1");
  Values expected = kValues;
  expected["ZUB_KELDRON_7__money"] = 99;
  expected["new"] = 1;
  expected.erase("ZUB_KELDRON_7__HINT");
  test::LogCapture log;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(Loaded(store), expected);
    store.Commit();
    EXPECT_EQ(RawQuery(path, "SELECT stale FROM kv_sum"), "0");
  }
  EXPECT_TRUE(log.Texts(LogKind::warning).empty());
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(Loaded(store), expected);
}

TEST_F(SaveGuard, TheGameStopsOnASaveFromANewerBuildWithOneMessageAndLeavesIt) {
  MakeSave(path);
  RawExec(path, "PRAGMA user_version = 999");
  const std::string bytes = ReadBytes(path);
  std::string out;
  const int rc = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 30 --scene " +
                                      KELDRON_SOURCE_DIR + "/assets/levels/core.json --save " + path,
                                  out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("Cannot use save file " + path + ": it was saved by a newer version"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_TRUE(ReadBytes(path) == bytes);
}

}  // namespace
}  // namespace kel
