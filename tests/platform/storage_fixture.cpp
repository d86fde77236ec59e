/*
 * Gives each storage test a fresh folder with a save path in it, and reads or alters that file
 * without going through the store. The byte helpers treat it as raw data, while the SQL helpers
 * open their own SQLite connection and close it before they return.
 */
#include "storage_fixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>

namespace kel {

void SaveFileTest::NewCase() {
  _dir.reset();
  _dir.emplace();
  // A failure returns at once and leaves path as it was, empty on the constructor's call.
  ASSERT_FALSE(_dir->path().empty()) << "no temporary folder";
  path = _dir->Path("save.db");
}

std::vector<std::string> SaveFileTest::MovedAside() const {
  std::vector<std::string> found;
  // The whole name must match: save.db.corrupt-20240131-235959 and the same with -2 do, a trailing
  // -wal does not.
  const std::regex name(R"(save\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  for (const auto& entry : std::filesystem::directory_iterator(_dir->path())) {
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, name)) found.push_back(entry.path().string());
  }
  return found;
}

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

void RawExec(const std::string& file, const std::string& sql, bool keep_log) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Closing the last connection would otherwise checkpoint the log and delete it.
  if (keep_log) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Not fatal, so the message is still freed and the connection closed.
  EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "") << " in: " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string RawQuery(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result = "<error>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      // Copied before the finalize below, which invalidates the pointer.
      result = text != nullptr ? text : "<null>";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

std::map<std::string, int32_t> Contents(const KeyValueStore& store, const std::vector<std::string>& keys) {
  std::map<std::string, int32_t> contents;
  for (const std::string& key : keys) {
    // Has keeps a stored 0 apart from an absent key.
    if (store.Has(key)) contents[key] = store.Get(key, 0);
  }
  return contents;
}

}  // namespace kel
