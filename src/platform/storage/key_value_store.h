#pragma once
// The saved data: a flat map from string keys to 32-bit integers, kept in memory and written to
// an SQLite file once per frame. Everything lives in memory from Open on, so reads never touch
// the disk; writes are batched into one transaction per Commit. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace kel {

/// The saved-data store of the game: string keys to 32-bit integers.
class KeyValueStore {
 public:
  /// An empty store that keeps everything in memory until Open is called.
  KeyValueStore() = default;
  /// Commits pending changes and closes the file, like Close.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// Opens (creating it and its missing parent folders if absent) the save file at `path` and
  /// loads every value into memory, after committing and closing any file opened before. A file
  /// that is corrupt or not a save of this game is renamed next to itself (with its side files)
  /// to "<path>.corrupt-YYYYMMDD-HHMMSS[-N]", the new name is logged as a warning, and an empty
  /// save is started in its place; such a file is never written to. Corrupt includes values that
  /// do not match the save's checksum (docs/architecture.md, "Saved data") and an invalid
  /// (negative) save format. A save from before the checksum opens with all its values and gains
  /// one at the next Commit.
  ///
  /// The save is locked for as long as the store holds it: while one store (in this process or
  /// another) has it open, Open of the same file by another store fails and leaves it untouched.
  /// A save that cannot be written (a read-only file or folder) is loaded and played on without
  /// saving: one warning is logged, ReadOnly() is true, nothing is written and no side file is
  /// left next to it. Returns false only when no save can be had at `path` (another game holds
  /// it, the path is not a regular file, no folder can be made, or it was saved by a newer build,
  /// whose format this one does not know: that file is left byte for byte); Error() then says
  /// why and the store keeps working in memory.
  bool Open(const std::string& path);
  /// Whether the save was opened but cannot be written: values are loaded, commits write nothing.
  bool ReadOnly() const { return _read_only; }
  /// Closes any file and starts an empty store that never writes to disk.
  void OpenInMemory();

  /// Whether `key` has a value.
  bool Has(const std::string& key) const;
  /// The value of `key`, or `fallback` when it has none.
  int32_t Get(const std::string& key, int32_t fallback) const;
  /// Gives `key` a value, seen by Get at once and written at the next Commit.
  void Set(const std::string& key, int32_t value);
  /// Removes `key` at once for Get; the removal is written at the next Commit.
  void Remove(const std::string& key);

  /// Writes every change since the last successful commit in one transaction; does nothing when
  /// nothing changed. A crash loses at most the changes since the last commit and never leaves a
  /// half-written commit. On failure one error line is logged (not repeated while the same error
  /// persists) and the changes stay pending for the next Commit. If the file was removed or
  /// renamed while open, a new file is made at the same path holding every current value.
  void Commit();

  /// What the save file at `path` holds as last committed, read without taking the save (the game
  /// playing on it is not disturbed); false with `why` set when it cannot be read as a save.
  static bool ReadCommitted(const std::string& path, std::map<std::string, int32_t>& values, std::string& why);

  /// Every key with its value, in key order: after a Commit that succeeded, what the file holds.
  std::map<std::string, int32_t> Entries() const;
  /// Calls `probe` inside every commit that writes, after its first change is written and
  /// before the transaction commits: a crash test kills the game there. Empty removes it.
  void SetCommitProbe(std::function<void()> probe) { _commit_probe = std::move(probe); }

  /// Number of keys with a value.
  size_t Size() const;
  /// The path given to the last Open; empty for an in-memory or closed store.
  const std::string& Path() const;
  /// Why the last Open or Commit failed; empty when it succeeded.
  const std::string& Error() const;
  /// Commits pending changes, closes the file and leaves an empty in-memory store.
  void Close();
  /// Closes the file without writing the changes made since the last commit (a level that was
  /// refused after it woke), and leaves an empty in-memory store.
  void Abandon();

 private:
  enum class Outcome { ok, read_only, not_a_save, newer, failed };
  enum class Backing { memory, file, lost };
  using Values = std::unordered_map<std::string, int32_t>;

  Outcome OpenFile(const std::string& path, bool read_only, Values& loaded, std::string& why);
  Outcome Lock(const std::string& path, std::string& why);
  void Unlock();
  Outcome OpenOrReplace(const std::string& path, Values& loaded, std::string& why);
  bool WriteChanges();
  bool ReopenLostFile();
  bool FileHasMoved() const;
  void CloseFile();
  void ReportCommitError(const std::string& message);

  Values _values;
  uint64_t _sum = 0;  // XOR of SaveChecksum::OfEntry over _values: the file's sum after a commit
  std::unordered_set<std::string> _dirty;
  bool _rewrite_all = false;  // the file on disk is new: write every value, not just the dirty ones
  Backing _backing = Backing::memory;
  std::string _path;
  std::string _error;
  std::string _last_logged_error;
  int _lock_fd = -1;  // holds an exclusive flock on the save file while it is ours
  bool _read_only = false;
  bool _write_sum_pending = false;  // the file's sum is missing or stale: the next commit writes it
  bool _make_sum_table = false;     // a save from before the checksum: the next commit makes its table
  std::function<void()> _commit_probe;

  sqlite3* _db = nullptr;
  sqlite3_stmt* _begin = nullptr;
  sqlite3_stmt* _commit = nullptr;
  sqlite3_stmt* _rollback = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _delete_all = nullptr;
  sqlite3_stmt* _write_sum = nullptr;
};

/// The default save file: $XDG_DATA_HOME/keldron/save.db, or $HOME/.local/share/keldron/save.db
/// when XDG_DATA_HOME is unset, empty or relative; the current folder stands in for an unset or
/// empty HOME.
std::string DefaultSavePath();

}  // namespace kel
