#include "platform/storage/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/save_checksum.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kApplicationId = 0x4B454C44;  // "KELD" in the file header
// Saves of format 0 and 1 keep no checksum; SaveChecksum::kFormat is the one written now, and a
// save of a higher format comes from a newer build: it is refused and left as it is.
constexpr int64_t kFormatWithoutChecksum = 1;
// Nobody else should hold the save, so a lock that lasts longer than this is a fault, and the
// frame should not stall on it.
constexpr int kBusyTimeoutMs = 100;
// While opening, other programs reading the file (a backup, a shell) may hold SQLite's locks for
// a moment; waiting a little longer then costs nothing a player sees.
constexpr int kOpenBusyTimeoutMs = 2000;
// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

// Whether reading the file failed because of what it holds (not because of the disk, memory or a
// lock): our statements are fixed, so a generic error or a format error comes from the file's own
// schema or pages ("unsupported file format", "malformed database schema").
bool IsCorruption(int rc) {
  // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
         primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA || primary == SQLITE_RANGE ||
         primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  // The length is asked for after the text, as fetching the text may convert the value; using it
  // also keeps any zero bytes inside.
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// A name read from the file, fit for a one-line message: control characters become '?'.
std::string Shown(std::string name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return name;
}

// Runs `sql`, handing each result row to `on_row`; returns SQLITE_OK or the failing code.
template <typename OnRow>
int Query(sqlite3* db, const char* sql, OnRow&& on_row) {
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement in the string is compiled, since the tail is not asked for. Scripts
  // of several statements need sqlite3_exec.
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) on_row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Query(sqlite3* db, const char* sql) {
  return Query(db, sql, [](sqlite3_stmt*) {});
}

// Runs one statement and readies it for the next run; returns what sqlite3_step returned.
int StepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  // The step's own result is already kept. Clearing the bindings drops pointers to key text that
  // the caller may free next.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, so a dangling symbolic link still counts as an existing name.
  return fs::exists(fs::symlink_status(path, ec));
}

// The folder a save lives in ("." for a bare file name).
fs::path FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

bool FolderWritable(const std::string& path) {
  return access(FolderOf(path).c_str(), W_OK) == 0;
}

// A URI that opens `path` read-only without locks or side files, for saves we may not write.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    // Escapes what would end or alter the path part of the URI, plus spaces, control characters
    // and non-ASCII bytes: "my save?.db" becomes "file:my%20save%3F.db?immutable=1".
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

bool MakeParentFolders(const std::string& path, std::string& why) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  // A separate error code, so the message below still reports why the creation failed.
  std::error_code is_dir_ec;
  if (!ec && fs::is_directory(parent, is_dir_ec)) return true;
  why = "cannot create folder " + parent.string() + ": " +
        (ec ? ec.message() : std::string("it is not a folder"));
  return false;
}

// Renames the file at `path` and its side files to an unused "<path>.corrupt-<time>[-N]" name.
bool MoveAside(const std::string& path, std::string& moved_to, std::string& why) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".corrupt-" + stamp;

  // The side file names must be free too, because a rename silently replaces an existing file and
  // would destroy part of an earlier set.
  auto taken = [](const std::string& name) {
    if (PathExists(name)) return true;
    for (const char* suffix : kSideFileSuffixes) {
      if (PathExists(name + suffix)) return true;
    }
    return false;
  };
  std::string target = base;
  // The plain name is tried first, then "-2", "-3" and so on until one is free.
  for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    why = "cannot rename it to " + target + ": " + ec.message();
    return false;
  }
  // A write-ahead log may hold commits not yet in the main file, so it has to follow it; left
  // behind, it would also sit beside the new save. If a move fails here, the main file has already
  // gone to its new name.
  for (const char* suffix : kSideFileSuffixes) {
    const std::string side = path + suffix;
    if (!PathExists(side)) continue;
    fs::rename(side, target + suffix, ec);
    if (ec) {
      why = "moved it to " + target + " but cannot move " + side + ": " + ec.message();
      return false;
    }
  }
  moved_to = target;
  return true;
}

// The save format a newer build stamped in the file's header, read from its bytes before SQLite
// opens it (which could add side files next to it); 0 when the header says nothing of the kind.
int64_t NewerFormatInHeader(const std::string& path) {
  unsigned char header[100] = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t got = read(fd, header, sizeof header);
  close(fd);
  if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
  auto big_endian = [&header](int at) {
    return static_cast<int32_t>(static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
                                static_cast<uint32_t>(header[at + 2]) << 8 | static_cast<uint32_t>(header[at + 3]));
  };
  const int32_t user_version = big_endian(60);
  return big_endian(68) == kApplicationId && user_version > SaveChecksum::kFormat ? user_version : 0;
}

std::string NewerFormatWhy(int64_t format) {
  return "it was saved by a newer version of the game (save format " + std::to_string(format) +
         "; this one reads formats up to " + std::to_string(SaveChecksum::kFormat) + "), so it is left as it is";
}

}  // namespace

KeyValueStore::~KeyValueStore() { Close(); }

KeyValueStore::Outcome KeyValueStore::OpenFile(const std::string& path, bool read_only,
                                               Values& loaded, std::string& why) {
  loaded.clear();
  if (read_only && !PathExists(path)) return Outcome::read_only;  // nothing saved yet, nor ever
  if (const int64_t newer = NewerFormatInHeader(path); newer != 0) {
    why = NewerFormatWhy(newer);
    return Outcome::newer;
  }
  sqlite3* db = nullptr;
  const int open_rc =
      read_only ? sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                : sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr);
  auto give_up = [&](Outcome outcome, std::string reason) {
    why = std::move(reason);
    sqlite3_close(db);
    return outcome;
  };
  auto sqlite_failed = [&](int rc) {
    loaded.clear();
    return give_up(IsCorruption(rc) ? Outcome::not_a_save : Outcome::failed,
                   db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  };
  if (open_rc != SQLITE_OK) return sqlite_failed(open_rc);
  // Until the file is known to be ours, closing it must not copy its write-ahead log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);

  // Only reads until the file is known to be a save of ours.
  int64_t application_id = 0;
  int64_t user_version = 0;
  bool stale_sum = false;
  int rc = Query(db, "PRAGMA application_id",
                 [&](sqlite3_stmt* s) { application_id = sqlite3_column_int64(s, 0); });
  if (rc != SQLITE_OK) return sqlite_failed(rc);
  rc = Query(db, "PRAGMA user_version",
             [&](sqlite3_stmt* s) { user_version = sqlite3_column_int64(s, 0); });
  if (rc != SQLITE_OK) return sqlite_failed(rc);
  const bool foreign = application_id != 0 && application_id != kApplicationId;
  if (application_id == kApplicationId && user_version > SaveChecksum::kFormat) {
    // Writing it (or moving it aside) would lose what a newer build saved: leave it alone.
    return give_up(Outcome::newer, NewerFormatWhy(user_version));
  }
  if (!foreign && (user_version < 0 || user_version > SaveChecksum::kFormat)) {
    // Negative, or a format without our stamp beside it: no build of ours writes that.
    return give_up(Outcome::not_a_save, "its save format " + std::to_string(user_version) + " is not a valid one");
  }

  std::string check;
  rc = Query(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { check = ColumnText(s, 0); });
  if (rc != SQLITE_OK) return sqlite_failed(rc);
  if (check != "ok") return give_up(Outcome::not_a_save, "integrity check failed: " + check);

  if (foreign) {
    char text[96];
    std::snprintf(text, sizeof text, "it belongs to another program (application id 0x%llX)",
                  static_cast<unsigned long long>(application_id) & 0xFFFFFFFFull);
    return give_up(Outcome::not_a_save, text);
  }

  bool has_kv = false;
  std::string other_table;
  rc = Query(db,
             "SELECT name FROM sqlite_master WHERE type = 'table' COLLATE NOCASE AND name NOT LIKE "
             "'sqlite\\_%' ESCAPE '\\'",
             [&](sqlite3_stmt* s) {
               std::string name = ColumnText(s, 0);
               if (name == "kv") {
                 has_kv = true;
               } else if (other_table.empty()) {
                 other_table = std::move(name);
               }
             });
  if (rc != SQLITE_OK) return sqlite_failed(rc);

  if (has_kv) {
    struct Column {
      std::string name;
      std::string type;
      int pk;
    };
    std::vector<Column> columns;
    rc = Query(db, "PRAGMA table_info(kv)", [&](sqlite3_stmt* s) {
      columns.push_back({ColumnText(s, 1), ColumnText(s, 2), sqlite3_column_int(s, 5)});
    });
    if (rc != SQLITE_OK) return sqlite_failed(rc);
    const bool shaped_right = columns.size() == 2 && columns[0].name == "key" &&
                              sqlite3_stricmp(columns[0].type.c_str(), "TEXT") == 0 &&
                              columns[0].pk == 1 && columns[1].name == "value" &&
                              sqlite3_stricmp(columns[1].type.c_str(), "INTEGER") == 0 &&
                              columns[1].pk == 0;
    if (!shaped_right) return give_up(Outcome::not_a_save, "its kv table has the wrong columns");

    std::string bad_key;
    bool bad = false;
    rc = Query(db, "SELECT key, value FROM kv", [&](sqlite3_stmt* s) {
      if (bad) return;
      const int64_t value = sqlite3_column_int64(s, 1);
      if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER ||
          value < std::numeric_limits<int32_t>::min() ||
          value > std::numeric_limits<int32_t>::max()) {
        bad = true;
        bad_key = ColumnText(s, 0);
        return;
      }
      loaded.emplace(ColumnText(s, 0), static_cast<int32_t>(value));
    });
    if (rc != SQLITE_OK) return sqlite_failed(rc);
    if (bad) {
      loaded.clear();
      return give_up(Outcome::not_a_save,
                     "the entry \"" + Shown(bad_key) + "\" does not hold a 32-bit integer");
    }
    if (user_version == SaveChecksum::kFormat) {
      uint64_t sum = 0;
      for (const auto& [key, value] : loaded) sum ^= SaveChecksum::OfEntry(key, value);
      SaveChecksum::Verdict verdict = SaveChecksum::Verdict::damaged;
      std::string damage;
      rc = SaveChecksum::Check(db, sum, verdict, damage);
      if (rc != SQLITE_OK) return sqlite_failed(rc);
      if (verdict == SaveChecksum::Verdict::damaged) {
        loaded.clear();
        return give_up(Outcome::not_a_save, damage);
      }
      // Stale: a build that keeps no checksum wrote it last; its values stand and the next
      // commit writes the sum again.
      stale_sum = verdict == SaveChecksum::Verdict::stale;
    }
  } else if (!other_table.empty()) {
    return give_up(Outcome::not_a_save,
                   "it has no kv table but holds other tables (\"" + Shown(other_table) + "\")");
  }

  if (read_only || sqlite3_db_readonly(db, "main") == 1) {
    // Keep what was loaded: the player sees the progress, it just cannot be saved.
    return give_up(Outcome::read_only, "it cannot be written");
  }

  rc = Query(db, "PRAGMA journal_mode = WAL");
  if (rc == SQLITE_OK) rc = Query(db, "PRAGMA synchronous = NORMAL");
  if (rc == SQLITE_OK && (!has_kv || application_id == 0)) {
    // A new save (an empty or zero-length file), or a save missing its stamp.
    std::string setup = "BEGIN IMMEDIATE;"
                        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    if (user_version == 0 && has_kv) {
      setup += "PRAGMA user_version = " + std::to_string(kFormatWithoutChecksum) + ";";
      user_version = kFormatWithoutChecksum;
    }
    setup +=
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
        "WITHOUT ROWID;";
    if (!has_kv) {
      // A new save is made with its checksum (of no values) at once.
      setup += SaveChecksum::MakeSql();
      user_version = SaveChecksum::kFormat;
    }
    setup += "COMMIT;";
    rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
      const std::string message = sqlite3_errmsg(db);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return give_up(IsCorruption(rc) ? Outcome::not_a_save : Outcome::failed, message);
    }
  }
  if (rc != SQLITE_OK) return sqlite_failed(rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // The checksum's triggers are for builds that do not keep it; this one writes the sum itself
  // in every commit, so they need not run on its writes (they would cost each write a lookup).
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  _db = db;
  // A save from before the checksum gains one at the next commit; a stale one is summed again.
  _write_sum_pending = user_version != SaveChecksum::kFormat || stale_sum;
  _make_sum_table = user_version != SaveChecksum::kFormat;
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&_begin, "BEGIN IMMEDIATE"},
      {&_commit, "COMMIT"},
      {&_rollback, "ROLLBACK"},
      {&_upsert,
       "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
       "excluded.value"},
      {&_delete, "DELETE FROM kv WHERE key = ?1"},
      {&_delete_all, "DELETE FROM kv"},
  };
  for (const auto& [stmt, sql] : statements) {
    const int prepared = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (prepared != SQLITE_OK) {
      // Our own statements fail only on a schema that is not ours after all.
      why = sqlite3_errmsg(_db);
      loaded.clear();
      CloseFile();
      return IsCorruption(prepared) ? Outcome::not_a_save : Outcome::failed;
    }
  }
  return Outcome::ok;
}

// Takes an exclusive lock that keeps a second game off the same save, and tells whether the save
// can be written. The lock lives as long as _lock_fd stays open. A missing file is created empty,
// which OpenFile() then treats as a new save.
KeyValueStore::Outcome KeyValueStore::Lock(const std::string& path, std::string& why) {
  Unlock();
  const bool folder_writable = FolderWritable(path);
  // SQLite has to create its side files in the folder, so a writable file in an unwritable folder
  // still counts as read-only.
  bool read_only = !folder_writable;
  int fd = -1;
  if (folder_writable) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) read_only = true;
  }
  if (fd < 0 && read_only) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return Outcome::read_only;  // no save, and none can be made
  }
  if (fd < 0) {
    why = std::strerror(errno);
    return Outcome::failed;
  }
  // Does not wait: a lock held elsewhere fails at once with EWOULDBLOCK.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    why = error == EWOULDBLOCK ? "another game is playing on it"
                               : std::string("cannot lock it: ") + std::strerror(error);
    return Outcome::failed;
  }
  _lock_fd = fd;
  return read_only ? Outcome::read_only : Outcome::ok;
}

void KeyValueStore::Unlock() {
  if (_lock_fd < 0) return;
  close(_lock_fd);  // also drops the flock
  _lock_fd = -1;
}

// Opens the save at the path, replacing it at most once when its contents are unusable. Whatever
// the outcome, a lock taken on the way may still be held, and the caller decides when to drop it.
KeyValueStore::Outcome KeyValueStore::OpenOrReplace(const std::string& path, Values& loaded,
                                                    std::string& why) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    why = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
    return Outcome::failed;
  }
  if (!MakeParentFolders(path, why)) return Outcome::failed;
  Outcome locked = Lock(path, why);
  if (locked == Outcome::failed) return locked;
  Outcome outcome = OpenFile(path, locked == Outcome::read_only, loaded, why);
  // Only unusable contents justify touching the file; a busy disk or a refused lock must not cost
  // the player the save.
  if (outcome != Outcome::not_a_save) return outcome;
  // A read-only file in a writable folder goes on to be moved aside, because renaming needs rights
  // on the folder and not on the file.
  if (locked == Outcome::read_only && !FolderWritable(path)) {
    // It can be neither moved aside nor replaced: play on a fresh game that is not saved.
    log::Warning("Save file " + path + " is not a usable save (" + why +
                 ") and its folder cannot be written; playing without saving");
    return Outcome::read_only;
  }

  std::string moved_to;
  std::string move_why;
  if (!MoveAside(path, moved_to, move_why)) {
    why = "it is not a usable save (" + why + ") and " + move_why;
    return Outcome::failed;
  }
  log::Warning("Save file " + path + " is not a usable save: " + why + "; moved it to " +
               moved_to + " and started a new save");
  // The old lock belongs to the renamed file, so the new one at this path needs its own.
  locked = Lock(path, why);
  if (locked == Outcome::failed) return locked;
  outcome = OpenFile(path, locked == Outcome::read_only, loaded, why);
  // If even the fresh file is rejected, that counts as failure, so this never moves files aside
  // over and over.
  return outcome == Outcome::ok || outcome == Outcome::read_only ? outcome : Outcome::failed;
}

bool KeyValueStore::Open(const std::string& path) {
  Close();
  _path = path;
  std::string why;
  const Outcome outcome = OpenOrReplace(path, _values, why);
  if (outcome == Outcome::read_only) {
    _read_only = true;
    log::Warning("Save file " + path + " cannot be written; playing on without saving");
    return true;
  }
  if (outcome != Outcome::ok) {
    Unlock();
    _values.clear();
    _error = "Cannot use save file " + path + ": " + why;
    log::Error(_error);
    return false;
  }
  _backing = Backing::file;
  for (const auto& [key, value] : _values) _sum ^= SaveChecksum::OfEntry(key, value);
  return true;
}

// The closed state already is an empty store backed by memory, ready for Set() and Get().
void KeyValueStore::OpenInMemory() { Close(); }

bool KeyValueStore::Has(const std::string& key) const { return _values.contains(key); }

int32_t KeyValueStore::Get(const std::string& key, int32_t fallback) const {
  const auto it = _values.find(key);
  return it == _values.end() ? fallback : it->second;
}

void KeyValueStore::Set(const std::string& key, int32_t value) {
  const auto [it, inserted] = _values.try_emplace(key, value);
  if (!inserted) {
    if (it->second == value) return;
    _sum ^= SaveChecksum::OfEntry(key, it->second);
    it->second = value;
  }
  _sum ^= SaveChecksum::OfEntry(key, value);
  _dirty.insert(key);
}

void KeyValueStore::Remove(const std::string& key) {
  const auto it = _values.find(key);
  if (it == _values.end()) return;
  _sum ^= SaveChecksum::OfEntry(key, it->second);
  _values.erase(it);
  _dirty.insert(key);
}

void KeyValueStore::Commit() {
  if (_dirty.empty() && !_rewrite_all && !(_backing == Backing::file && _write_sum_pending)) return;
  if (_backing == Backing::memory) {
    _dirty.clear();
    return;
  }
  if (_backing == Backing::file && FileHasMoved()) {
    // Writes would go on into a file nobody can reach any more.
    log::Warning("Save file " + _path +
                 " was removed or renamed while in use; writing a new one with every value");
    CloseFile();
    _backing = Backing::lost;
    _rewrite_all = true;
  }
  if (_backing == Backing::lost && !ReopenLostFile()) return;
  if (!WriteChanges()) return;
  _dirty.clear();
  _rewrite_all = false;
  _write_sum_pending = false;
  _make_sum_table = false;
  _error.clear();
  _last_logged_error.clear();
}

bool KeyValueStore::ReopenLostFile() {
  std::string why;
  Values on_disk;  // whatever is there now is replaced by the values in memory
  const Outcome outcome = OpenOrReplace(_path, on_disk, why);
  if (outcome != Outcome::ok) {
    if (outcome == Outcome::read_only) {
      CloseFile();
      why = "it cannot be written";
    }
    ReportCommitError("Cannot make a new save file " + _path + ": " + why);
    return false;
  }
  _backing = Backing::file;
  return true;
}

bool KeyValueStore::WriteChanges() {
  auto fail = [this] {
    const std::string message = "Could not save to " + _path + ": " + sqlite3_errmsg(_db);
    if (sqlite3_get_autocommit(_db) == 0) StepOnce(_rollback);
    ReportCommitError(message);
    return false;
  };
  bool probed = false;
  auto write = [this, &probed](const std::string& key) {
    const auto it = _values.find(key);
    sqlite3_stmt* stmt = it == _values.end() ? _delete : _upsert;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != _values.end()) sqlite3_bind_int(stmt, 2, it->second);
    const bool done = StepOnce(stmt) == SQLITE_DONE;
    if (done && !probed && _commit_probe) {
      probed = true;
      _commit_probe();
    }
    return done;
  };

  if (StepOnce(_begin) != SQLITE_DONE) return fail();
  if (_make_sum_table &&
      sqlite3_exec(_db, SaveChecksum::MakeSql().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail();
  if (_write_sum == nullptr &&
      sqlite3_prepare_v3(_db, SaveChecksum::kWriteSql, -1, SQLITE_PREPARE_PERSISTENT, &_write_sum, nullptr) != SQLITE_OK)
    return fail();
  if (_rewrite_all) {
    if (StepOnce(_delete_all) != SQLITE_DONE) return fail();
    for (const auto& entry : _values) {
      if (!write(entry.first)) return fail();
    }
  } else {
    for (const std::string& key : _dirty) {
      if (!write(key)) return fail();
    }
  }
  // The sum goes last, so it is of every entry the transaction wrote.
  sqlite3_bind_int64(_write_sum, 1, static_cast<int64_t>(_sum));
  if (StepOnce(_write_sum) != SQLITE_DONE) return fail();
  if (StepOnce(_commit) != SQLITE_DONE) return fail();
  return true;
}

bool KeyValueStore::FileHasMoved() const {
  int moved = 0;
  // If the question itself fails, the file counts as still in place.
  return sqlite3_file_control(_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved != 0;
}

void KeyValueStore::ReportCommitError(const std::string& message) {
  _error = message;
  if (message == _last_logged_error) return;  // once per run of the same failure, not per frame
  _last_logged_error = message;
  log::Error(message);
}

void KeyValueStore::CloseFile() {
  for (sqlite3_stmt** stmt : {&_begin, &_commit, &_rollback, &_upsert, &_delete, &_delete_all, &_write_sum}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close(_db);
  _db = nullptr;
}

void KeyValueStore::Close() {
  Commit();
  CloseFile();
  Unlock();
  _read_only = false;
  _values.clear();
  _sum = 0;
  _dirty.clear();
  _rewrite_all = false;
  _write_sum_pending = false;
  _make_sum_table = false;
  _backing = Backing::memory;
  _path.clear();
  _error.clear();
  _last_logged_error.clear();
}

// Reads a save through a connection of its own, so it sees committed values only, and takes no
// flock, so it also works while a game holds the save. None of OpenFile()'s checks apply. On
// failure the map may already contain the rows read before the error.
bool KeyValueStore::ReadCommitted(const std::string& path, std::map<std::string, int32_t>& values,
                                  std::string& why) {
  values.clear();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    rc = Query(db, "SELECT key, value FROM kv", [&](sqlite3_stmt* s) {
      values[ColumnText(s, 0)] = static_cast<int32_t>(sqlite3_column_int64(s, 1));
    });
  }
  if (rc != SQLITE_OK) why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

void KeyValueStore::Abandon() {
  // With no dirty keys and no rewrite pending, the commit inside Close() returns at once and
  // unsaved changes are dropped.
  _dirty.clear();
  _rewrite_all = false;
  Close();
}

std::map<std::string, int32_t> KeyValueStore::Entries() const {
  // A copy sorted by key, so the caller can change it without touching the store.
  return std::map<std::string, int32_t>(_values.begin(), _values.end());
}

size_t KeyValueStore::Size() const { return _values.size(); }

const std::string& KeyValueStore::Path() const { return _path; }

const std::string& KeyValueStore::Error() const { return _error; }

// Only builds the path; folders are created when the save is opened. With no usable XDG_DATA_HOME
// and HOME set to /home/me, it gives /home/me/.local/share/keldron/save.db. Without HOME either,
// the current folder takes its place.
std::string DefaultSavePath() {
  fs::path data_home;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    data_home = xdg;
  } else {
    const char* home = std::getenv("HOME");
    fs::path base;
    if (home != nullptr && *home != '\0') {
      base = home;
    } else {
      std::error_code ec;
      base = fs::current_path(ec);
      if (ec) base = ".";
    }
    data_home = base / ".local" / "share";
  }
  return (data_home / "keldron" / "save.db").string();
}

}  // namespace kel
