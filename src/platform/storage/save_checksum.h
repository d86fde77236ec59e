#pragma once
// The checksum a save keeps of its values, so that damage SQLite's own checks let through (a
// flipped byte inside a key or a value) is found when the save opens.
//
// The table kv_sum holds one row: `sum`, the XOR of every entry's checksum, written in the same
// transaction as the entries, and `stale`. Triggers on kv set `stale` to 1 whenever a program
// that does not keep the sum (a build from before it) writes an entry; the store runs without
// triggers, writes the sum and clears `stale` last in every commit. A save whose `stale` is 0
// must match its sum; a stale one is taken as it is and gains its sum again at the next commit.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace kel {

/// The save format's checksum: what it is of, and the SQL that keeps it in the file.
class SaveChecksum {
 public:
  /// The save format (user_version) this build writes, the first that keeps a checksum; 0 and 1
  /// are saves from before it, which have none.
  static constexpr int64_t kFormat = 2;

  /// The checksum of one entry; a save's sum is the XOR of its entries' checksums, so changing
  /// one entry changes the sum in constant time.
  static uint64_t OfEntry(std::string_view key, int32_t value);

  /// What the checksum row of a save of format kFormat says of the values loaded from it, whose
  /// checksums XOR to `sum`.
  enum class Verdict { matches, stale, damaged };
  /// Reads kv_sum and the triggers of `db`; `why` says what is wrong when damaged. Returns an
  /// SQLite code other than SQLITE_OK when reading failed.
  static int Check(sqlite3* db, uint64_t sum, Verdict& verdict, std::string& why);

  /// SQL that makes (again) the table, its triggers and its row for the empty save, and stamps
  /// the format; run inside a transaction.
  static std::string MakeSql();
  /// The statement each commit ends with: ?1 is the new sum.
  static constexpr const char* kWriteSql = "UPDATE kv_sum SET sum = ?1, stale = 0 WHERE id = 1";
};

}  // namespace kel
