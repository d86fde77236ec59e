// The save store's values: what a commit writes and what it leaves, exactly as it reads back,
// the stamp of a new file, the store in memory, and where the save lives by default.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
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

class KeyValueStoreTest : public SaveFileTest {};

TEST_F(KeyValueStoreTest, CommittedValuesSurviveReopenExactly) {
  const std::string save = dir().Path("nested/folders/save.db");
  // The length is explicit because a plain C string would end at the NUL and become "a", which is
  // a separate key in the map below.
  const std::string nul_key("a\0b", 3);
  // The values include both ends of int32_t and 0, which must still count as present. The keys
  // would break a store that cut text at a NUL, pasted keys into SQL or refused an empty key.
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
  // These two are never in expected, so the comparisons with Contents fail if either one turns up
  // in the store.
  std::vector<std::string> all_keys = {"removed", "never set"};
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(save)) << store.Error();
    EXPECT_EQ(store.Path(), save);
    EXPECT_TRUE(store.Error().empty());
    EXPECT_EQ(store.Size(), 0u);
    store.Set("removed", 3);
    store.Set("money", 1);
    // This first commit puts rows in the file, so the second one has to delete "removed" and
    // overwrite money, 1 becoming 1250, instead of only inserting.
    store.Commit();
    for (const auto& [key, value] : expected) {
      store.Set(key, value);
      all_keys.push_back(key);
    }
    store.Remove("removed");
    store.Remove("never set");
    EXPECT_FALSE(store.Has("removed"));
    EXPECT_EQ(store.Get("removed", -1), -1);
    EXPECT_EQ(Contents(store, all_keys), expected);
    // The store is destroyed at the end of this scope, which frees the save; a second store could
    // not open it before that.
    store.Commit();
  }
  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(save)) << reopened.Error();
  EXPECT_EQ(reopened.Size(), expected.size());
  EXPECT_EQ(Contents(reopened, all_keys), expected);
  EXPECT_FALSE(reopened.Has("never set"));
  EXPECT_EQ(reopened.Get("never set", 17), 17);
}

TEST_F(KeyValueStoreTest, OnlyCommittedChangesReachTheFile) {
  KeyValueStore writer;
  ASSERT_TRUE(writer.Open(path));
  writer.Set("coins", 1);
  writer.Set("level", 4);
  writer.Commit();

  writer.Set("coins", 5);
  writer.Set("bonus", 2);
  writer.Remove("level");
  EXPECT_EQ(writer.Get("coins", 0), 5);
  // What another program reading the file sees (a second store is refused while this one plays).
  auto on_disk = [&](const std::string& key) {
    // With no matching row the inner SELECT is NULL and coalesce turns it into 'none', so a
    // missing key differs from the "<error>" of a failed query. The key is pasted in unescaped, so
    // pass only keys without quotes.
    return RawQuery(path, "SELECT coalesce((SELECT value FROM kv WHERE key = '" + key + "'), 'none')");
  };
  // Still the two rows of the first commit: the three changes above are visible through the writer
  // but not in the file.
  EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM kv"), "2");
  EXPECT_EQ(on_disk("coins"), "1");
  EXPECT_EQ(on_disk("level"), "4");
  EXPECT_EQ(on_disk("bonus"), "none");
  writer.Commit();
  // Two again, because bonus arrived as level went; only the per-key checks below show the
  // difference.
  EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM kv"), "2");
  EXPECT_EQ(on_disk("coins"), "5");
  EXPECT_EQ(on_disk("bonus"), "2");
  EXPECT_EQ(on_disk("level"), "none");
  // Changes left at Close are committed by it.
  writer.Set("coins", 9);
  writer.Close();
  EXPECT_EQ(writer.Size(), 0u);
  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.Get("coins", 0), 9);
}

TEST_F(KeyValueStoreTest, CommitWritesNothingWhenNothingChanged) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set("coins", 1);
  store.Commit();

  // data_version moves whenever another connection commits to the file.
  sqlite3* probe = nullptr;
  // The probe stays open through the whole test, since data_version values can only be compared
  // when they come from the same connection.
  ASSERT_EQ(sqlite3_open(path.c_str(), &probe), SQLITE_OK);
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
  store.Set("gone", 3);  // set and removed again before the commit
  store.Remove("gone");
  store.Commit();
  EXPECT_EQ(data_version(), before);

  store.Set("coins", 2);
  store.Commit();
  // Proves that the probe does notice a real commit; without this, the equality above could hold
  // for a probe that sees nothing.
  EXPECT_NE(data_version(), before);
  sqlite3_close(probe);
}

TEST_F(KeyValueStoreTest, NewFileIsStampedAsKeldronSave) {
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.Set("x", 1);
    store.Commit();
    EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), "wal");
  }
  // Read after the store is gone, so the stamps must be in the file itself.
  EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(kKeldronApplicationId));
  EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), "2");  // the format with a checksum
  EXPECT_EQ(RawQuery(path, "SELECT value FROM kv WHERE key = 'x'"), "1");
  EXPECT_EQ(RawQuery(path, "SELECT stale FROM kv_sum"), "0");
}

TEST_F(KeyValueStoreTest, InMemoryStoreNeverTouchesTheDisk) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set("saved", 1);
  store.Commit();

  // Called while save.db is open: the store must drop both the loaded values and the path, so that
  // nothing set from here on can reach that file.
  store.OpenInMemory();
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_TRUE(store.Path().empty());
  store.Set("cheat", 1000);
  store.Commit();
  EXPECT_EQ(store.Get("cheat", 0), 1000);
  store.Remove("cheat");
  // Left uncommitted on purpose, because Close commits pending changes of a store on a file and
  // must not do so here.
  store.Set("cheat2", 7);
  store.Close();

  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.Size(), 1u);
  EXPECT_EQ(reader.Get("saved", 0), 1);
  // Closed before the listing because a save in WAL mode has -wal and -shm files beside it while
  // open; the last connection to close removes them.
  reader.Close();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir().path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"save.db"});
}


// ---------------------------------------------------------------------------------------------

class SavedEnvironment {
 public:
  // Remembers both variables, with nullopt for an unset one so that it is not restored as an empty
  // string. The text is copied because a later setenv may invalidate what getenv returned.
  SavedEnvironment() {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      _saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                 : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    // Runs however the test ends, so later tests in the same process see the environment they
    // started with.
    for (const auto& [name, value] : _saved) Put(name, value);
  }
  // Static, so the test can also use it to set up each case; nullopt removes the variable, while
  // an empty string leaves it set but empty.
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

TEST(DefaultSavePathTest, FollowsXdgDataHomeThenHome) {
  const std::string cwd = fs::current_path().string();
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path, and its trailing slash is not doubled.
  // Unset, empty or relative, it gives way to HOME plus .local/share, and without a usable HOME
  // the current folder takes that place.
  const Case cases[] = {
      {"/data/xdg", "/home/worker", "/data/xdg/keldron/save.db"},
      {"/data/xdg/", std::nullopt, "/data/xdg/keldron/save.db"},
      {std::nullopt, "/home/worker", "/home/worker/.local/share/keldron/save.db"},
      {"", "/home/worker", "/home/worker/.local/share/keldron/save.db"},
      {"relative/dir", "/home/worker", "/home/worker/.local/share/keldron/save.db"},
      {std::nullopt, std::nullopt, cwd + "/.local/share/keldron/save.db"},
      {"", "", cwd + "/.local/share/keldron/save.db"},
  };
  // Must be built before the first Put, or it would record a case's values as the originals.
  SavedEnvironment saved;
  for (const Case& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg_data_home.value_or("<unset>") +
                 " HOME=" + c.home.value_or("<unset>"));
    SavedEnvironment::Put("XDG_DATA_HOME", c.xdg_data_home);
    SavedEnvironment::Put("HOME", c.home);
    // The path has to be worked out from the environment on each call; one remembered from the
    // first case would fail the third.
    EXPECT_EQ(DefaultSavePath(), c.expected);
  }
}

}  // namespace
}  // namespace kel
