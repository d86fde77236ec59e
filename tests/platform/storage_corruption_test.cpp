// Files that are not a usable save are moved aside, never written to, and a fresh save takes
// their place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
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

// Makes files that cannot serve as a save, opens a store on each, and checks that the old bytes
// end up under another name while the store starts empty at the original path. Each table entry
// holds a function that writes one bad file; the main test snapshots that file and its side files
// before Open, then compares them with what was moved. The other tests damage one path repeatedly,
// and open a zero-length file, which counts as a new save and is not moved. Log captures begin
// after the bad file is made, so they count only messages from the store under test.
class KeyValueStoreCorruptionTest : public SaveFileTest {};

// A real save with enough data to span many pages, closed so that all of it is in the main file.
void MakeBigSave(const std::string& path) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  for (int i = 0; i < 3000; ++i) store.Set("road.segment." + std::to_string(i), i * 7);
  // There is no Commit before this: Close itself writes the pending sets.
  store.Close();
  // A log left beside the file could supply intact pages and hide the damage that callers do to
  // the main file alone.
  ASSERT_FALSE(fs::exists(path + "-wal"));
}

struct BadFileCase {
  const char* name;
  // Must leave a non-empty file at `path`, and may leave a "-wal" or "-journal" file beside it.
  std::function<void(const std::string& path)> make;
};

const std::vector<BadFileCase>& BadFileCases() {
  static const std::vector<BadFileCase> cases = {
      {"random bytes, with a stray side file",
       [](const std::string& path) {
         WriteBytes(path, RandomBytes(8192, 1));
         WriteBytes(path + "-wal", RandomBytes(3000, 2));
       }},
      {"real save cut in half",
       [](const std::string& path) {
         MakeBigSave(path);
         // The header page survives, but the pages in the second half that it and the tables refer
         // to are gone.
         fs::resize_file(path, fs::file_size(path) / 2);
       }},
      {"real save with damaged pages",
       [](const std::string& path) {
         MakeBigSave(path);
         std::string bytes = ReadBytes(path);
         const std::string noise = RandomBytes(bytes.size() / 2, 3);
         // Replaces half the file's length from offset 4096 on: in a file of 100000 bytes, bytes
         // 4096 to 54095. The size stays the same as long as the file has at least 8192 bytes.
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
         // WAL mode is switched on first, so that the table and its row go to the log.
         RawExec(path,
                 "PRAGMA journal_mode = WAL; PRAGMA application_id = 305419896;"
                 "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                 "INSERT INTO users(name) VALUES('someone');",
                 true);
         // If the log were already merged, this case would not show that rows living only in the
         // log move along with the main file.
         ASSERT_GT(fs::file_size(path + "-wal"), 0u);
       }},
      {"unstamped database with other tables only",
       [](const std::string& path) {
         RawExec(path, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);");
       }},
      {"another program's database that has a kv table",
       [](const std::string& path) {
         // The table and its row look just like a save's, so the foreign application id has to be
         // enough to turn the file down; coins = 3 must not be read.
         RawExec(path,
                 "PRAGMA application_id = 305419896;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                 "WITHOUT ROWID; INSERT INTO kv VALUES('coins', 3);");
       }},
      {"kv table hidden behind a damaged schema entry",
       [](const std::string& path) {
         // writable_schema lets plain SQL edit the schema table. 'table' and 'tablE' differ by one
         // bit (0x65 to 0x45), so a search for type = 'table' misses kv although its row is still
         // there.
         RawExec(path,
                 "CREATE TABLE kv(ke9 TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = 'tablE' WHERE name = 'kv';");
       }},
      {"schema of a format SQLite does not know",
       [](const std::string& path) {
         RawExec(path, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;");
         std::string bytes = ReadBytes(path);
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
  // The text is captured by value because the returned function runs after the caller's temporary
  // string is gone. It is pasted in as an SQL literal, so text must bring its own quotes, as in
  // "'lots'".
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

TEST_F(KeyValueStoreCorruptionTest, UnusableFileIsMovedAsideAndReplacedByAFreshSave) {
  std::vector<BadFileCase> cases = BadFileCases();
  // An INTEGER column converts text such as '7' to a number on insert, so these values are ones
  // SQLite keeps as they are. 5000000000 is a valid SQLite integer but exceeds the 32-bit maximum
  // of 2147483647.
  cases.push_back({"text value", SaveHolding("'lots'")});
  cases.push_back({"value beyond 32 bits", SaveHolding("5000000000")});
  cases.push_back({"fractional value", SaveHolding("2.5")});
  cases.push_back({"blob value", SaveHolding("x'0102'")});
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    c.make(path);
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
      // In the SaveHolding cases the row 'fine' is valid, yet it is not carried over: one bad
      // value gives up the whole file.
      EXPECT_EQ(store.Size(), 0u);
      EXPECT_FALSE(store.Has("coins"));
      store.Set("fresh", 7);
      store.Commit();
    }

    const std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved-aside file was altered";
    for (const auto& [suffix, bytes] : side_files) {
      EXPECT_TRUE(ReadBytes(moved[0] + suffix) == bytes) << suffix << " was not moved along";
    }
    const std::vector<std::string> warnings = log.Texts(LogKind::warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(moved[0]), std::string::npos) << warnings[0];
    EXPECT_TRUE(log.Texts(LogKind::error).empty());

    // The replacement must itself pass as a save: opening it again gives no warning and moves
    // nothing more aside.
    LogCapture reopen_log;
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_TRUE(reopen_log.Texts(LogKind::warning).empty());
    EXPECT_EQ(reopened.Size(), 1u);
    EXPECT_EQ(reopened.Get("fresh", 0), 7);
    reopened.Close();
    EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(kKeldronApplicationId));
    EXPECT_EQ(MovedAside().size(), 1u);
  }
}

// From the second round on, earlier copies already exist, so a reused name would overwrite one and
// leave fewer than three.
TEST_F(KeyValueStoreCorruptionTest, RepeatedCorruptionKeepsEveryEarlierCopy) {
  std::vector<std::string> originals;
  for (unsigned round = 0; round < 3; ++round) {
    originals.push_back(RandomBytes(5000, 10 + round));
    WriteBytes(path, originals.back());
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
  }
  std::vector<std::string> kept;
  for (const std::string& moved : MovedAside()) kept.push_back(ReadBytes(moved));
  // Both lists are sorted because the order of MovedAside need not be the order of the rounds.
  std::sort(kept.begin(), kept.end());
  std::sort(originals.begin(), originals.end());
  EXPECT_TRUE(kept == originals) << "moved-aside copies: " << kept.size();
}

TEST_F(KeyValueStoreCorruptionTest, ZeroLengthFileIsANewSave) {
  WriteBytes(path, "");
  LogCapture log;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    EXPECT_EQ(store.Size(), 0u);
    // Nothing commits this set explicitly; the store's destructor has to write it.
    store.Set("coins", 3);
  }
  EXPECT_TRUE(log.Texts(LogKind::warning).empty());
  EXPECT_TRUE(MovedAside().empty());
  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_EQ(reopened.Get("coins", 0), 3);
}

}  // namespace
}  // namespace kel
