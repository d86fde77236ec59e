/*
 * Hashes single save entries, judges a loaded save against the sum stored in it, and builds the
 * SQL that creates the stored part. MakeSql and Check share the same SQL constants: one runs them,
 * the other demands exactly that text back from sqlite_master. Changing even a space in them
 * therefore makes saves that already carry the table come out as damaged.
 */
#include "platform/storage/save_checksum.h"

#include <sqlite3.h>

#include <cstring>
#include <map>

namespace kel {
namespace {

// No closing semicolon here or in the triggers: SQLite stores the statement without it, and Check
// compares whole strings. MakeSql adds the separators.
constexpr const char* kTableSql =
    "CREATE TABLE kv_sum(id INTEGER PRIMARY KEY CHECK (id = 1), sum INTEGER NOT NULL, stale INTEGER NOT NULL)";
// A write by a program that does not keep the sum marks it stale; the WHEN keeps every write of a
// commit after the first from touching the row again.
constexpr const char* kTriggerSql[][2] = {
    {"kv_sum_insert",
     "CREATE TRIGGER kv_sum_insert AFTER INSERT ON kv WHEN (SELECT stale FROM kv_sum) = 0 "
     "BEGIN UPDATE kv_sum SET stale = 1; END"},
    {"kv_sum_update",
     "CREATE TRIGGER kv_sum_update AFTER UPDATE ON kv WHEN (SELECT stale FROM kv_sum) = 0 "
     "BEGIN UPDATE kv_sum SET stale = 1; END"},
    {"kv_sum_delete",
     "CREATE TRIGGER kv_sum_delete AFTER DELETE ON kv WHEN (SELECT stale FROM kv_sum) = 0 "
     "BEGIN UPDATE kv_sum SET stale = 1; END"},
};

// Each step can be undone, so two different inputs never give the same result. The shifts bring
// high bits down, since multiplication only carries changes upwards.
uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

std::string Text(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

uint64_t SaveChecksum::OfEntry(std::string_view key, int32_t value) {
  // FNV-1a over the key's bytes, its length and the value's four bytes, then mixed, so that
  // entries that differ in one bit have unrelated checksums.
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](uint8_t byte) {
    h ^= byte;
    h *= 0x100000001b3ull;
  };
  for (const char c : key) add(static_cast<uint8_t>(c));
  const uint64_t size = key.size();
  // Shifting fixes the order as low byte first, so the sum in a file does not depend on the
  // machine's byte order.
  for (int i = 0; i < 8; ++i) add(static_cast<uint8_t>(size >> (8 * i)));
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) add(static_cast<uint8_t>(bits >> (8 * i)));
  return Mix(h);
}

int SaveChecksum::Check(sqlite3* db, uint64_t sum, Verdict& verdict, std::string& why) {
  // Stays damaged on every early return, including SQLite errors, where `why` is not set; the
  // caller must look at the returned code first.
  verdict = Verdict::damaged;
  // The table and the triggers must be exactly ours: a damaged or foreign one could hide a write.
  std::map<std::string, std::string> expected = {{"kv_sum", kTableSql}};
  for (const auto& trigger : kTriggerSql) expected[trigger[0]] = trigger[1];
  sqlite3_stmt* stmt = nullptr;
  // The second condition also fetches triggers under other names on either table; they are not in
  // `expected` and so count as wrong.
  int rc = sqlite3_prepare_v2(
      db, "SELECT name, sql FROM sqlite_master WHERE name IN ('kv_sum', 'kv_sum_insert', 'kv_sum_update', "
          "'kv_sum_delete') OR (type = 'trigger' AND tbl_name IN ('kv', 'kv_sum'))",
      -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  std::string wrong;
  size_t found = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::string name = Text(stmt, 0);
    const auto it = expected.find(name);
    if (it == expected.end() || it->second != Text(stmt, 1)) {
      if (wrong.empty()) {
        wrong = name;
        for (char& c : wrong) {
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';  // one line in the message
        }
      }
    } else {
      ++found;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (!wrong.empty()) {
    why = "its checksum's table or triggers are not as this game makes them (\"" + wrong + "\")";
    return SQLITE_OK;
  }
  // One table and three triggers make 4; a save with one trigger dropped finds 3 and stops here.
  if (found != expected.size()) {
    why = "it has lost its checksum's table or triggers";
    return SQLITE_OK;
  }

  rc = sqlite3_prepare_v2(db, "SELECT id, sum, stale FROM kv_sum", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  int rows = 0;
  bool shaped = false;
  uint64_t stored = 0;
  int64_t stale = -1;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++rows;
    // The types are tested because sqlite3_column_int64 converts silently: a text 'abc' would read
    // as 0.
    shaped = sqlite3_column_int64(stmt, 0) == 1 && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER &&
             sqlite3_column_type(stmt, 2) == SQLITE_INTEGER;
    // SQLite integers are signed, so a sum with its top bit set is stored as a negative number;
    // the cast restores the same 64 bits.
    stored = static_cast<uint64_t>(sqlite3_column_int64(stmt, 1));
    stale = sqlite3_column_int64(stmt, 2);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (rows != 1 || !shaped || (stale != 0 && stale != 1)) {
    why = "its checksum row is damaged";
  } else if (stale == 1) {
    verdict = Verdict::stale;
  } else if (stored != sum) {
    why = "its values do not match their checksum (a damaged save)";
  } else {
    verdict = Verdict::matches;
  }
  return SQLITE_OK;
}

// The drops let this run on a file that already has these objects. The row starts at sum 0, the
// XOR of no entries, so a file with entries needs kWriteSql afterwards.
std::string SaveChecksum::MakeSql() {
  std::string sql = "DROP TABLE IF EXISTS kv_sum;";
  for (const auto& trigger : kTriggerSql) sql += std::string("DROP TRIGGER IF EXISTS ") + trigger[0] + ";";
  sql += std::string(kTableSql) + "; INSERT INTO kv_sum(id, sum, stale) VALUES(1, 0, 0);";
  for (const auto& trigger : kTriggerSql) sql += std::string(trigger[1]) + ";";
  sql += "PRAGMA user_version = " + std::to_string(kFormat) + ";";
  return sql;
}

}  // namespace kel
