#pragma once
// The storage tests' fixture: a save file of each case's own in a fresh folder, and ways to read,
// write and damage the file past the store (raw bytes, plain SQLite).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace kel {

/// The stamp every save of ours carries (PRAGMA application_id): "KELD".
inline constexpr int64_t kKeldronApplicationId = 0x4B454C44;

/// A save of each case's own: the fixture of the storage tests.
class SaveFileTest : public ::testing::Test {
 protected:
  SaveFileTest() { NewCase(); }

  /// Starts a case afresh: an empty folder of its own, with `path` naming save.db in it.
  void NewCase();
  /// The folder of the case being run.
  const test::TempDir& dir() const { return *_dir; }
  /// Moved-aside copies of the case's save.db (not their side files), by path.
  std::vector<std::string> MovedAside() const;

  std::string path;  // the case's save: save.db in its folder

 private:
  std::optional<test::TempDir> _dir;
};

// The file past the store.

/// Every byte of the file (none when it cannot be read).
std::string ReadBytes(const std::string& file);
/// Makes the file hold exactly `bytes`.
void WriteBytes(const std::string& file, const std::string& bytes);
/// `count` bytes drawn from `seed`.
std::string RandomBytes(size_t count, unsigned seed);
/// Runs statements on the file with plain SQLite, outside the store. With `keep_log`, what was
/// written stays in the write-ahead log instead of being merged into the file at close.
void RawExec(const std::string& file, const std::string& sql, bool keep_log = false);
/// The first column of the first row of `sql` on the file, as text ("<error>" when none).
std::string RawQuery(const std::string& file, const std::string& sql);
/// The values `store` holds for those of `keys` it has.
std::map<std::string, int32_t> Contents(const KeyValueStore& store, const std::vector<std::string>& keys);

}  // namespace kel
