/*
 * Tells a sound table from other JSON files by its top-level keys, then loads it and collects its
 * problems.
 */
#include "feel/sound_table_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/sound_cues.h"
#include "platform/settings/settings.h"

namespace sound_table_check {

bool IsSoundTable(const std::string& path) {
  std::ifstream file(path);
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  // Exceptions are off: text that is not JSON gives a discarded value, which fails the object test
  // below.
  const kel::Json j = kel::Json::parse(text.str(), nullptr, false);
  if (!j.is_object() || j.empty()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "events" && it.key() != "music") return false;
  }
  return true;
}

bool CheckFile(const std::string& path, std::vector<kel::LoadError>& problems, kel::LoadError& load_error) {
  kel::SoundTable table;
  if (!kel::SoundTable::LoadFile(path, table, load_error)) return false;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare name such as sounds.json has an empty parent path, so "." stands for its folder.
  for (kel::LoadError& p : table.Check(kel::SoundCues::DeclaredNames(), folder.empty() ? "." : folder))
    problems.push_back(std::move(p));
  return true;
}

}  // namespace sound_table_check
