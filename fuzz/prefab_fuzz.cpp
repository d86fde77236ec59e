// Fuzzes a prefab file: the shipped core level (composition root, camera, storage) with walkable
// ground places the prefab twice, loads and plays a few frames; whatever the prefab holds, the
// level is refused with one message or plays.
//
// An input is the prefab's text, optionally followed by prefab files of its own, each after a
// line "//prefab NAME" (NAME relative to the prefabs folder). The prefab is served, from memory,
// as assets/prefabs/fuzz.json; the shipped prefabs are served from memory too, and the models the
// prefabs name are read from assets/models.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "game/all_types.h"
#include "platform/scene/registry.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefabMark = "\n//prefab ";
constexpr int kFrames = 3;

struct Shipped {
  std::string levels;  // the level's folder
  std::string prefabs;  // where prefab files are served
  std::string level;   // the level's text
  std::map<std::string, std::string> files;  // the shipped prefabs by path
};

Shipped& Data() {
  static Shipped data;
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kel::RegisterAllTypes(kel::Registry::Instance());
  Shipped& d = Data();
  const fs::path assets = fs::weakly_canonical(fs::path(KELDRON_SOURCE_DIR) / "assets");
  d.levels = (assets / "levels").string();
  d.prefabs = (assets / "prefabs").string();
  for (const auto& entry : fs::directory_iterator(assets / "prefabs")) d.files[entry.path().string()] = fuzz::ReadText(entry.path());
  nlohmann::json level = nlohmann::json::parse(fuzz::ReadText(assets / "levels/core.json"));
  // Ground to walk on, for the prefabs that hold navigation agents (the worker, the bots).
  level["objects"].push_back(nlohmann::json::parse(
      R"({"name": "Walkable", "position": [0, -0.5, 0], "scale": [24, 1, 24],
          "components": [{"type": "BoxCollider"}, {"type": "NavWalkable"}]})"));
  level["objects"].push_back({{"prefab", "../prefabs/fuzz.json"}});
  level["objects"].push_back({{"prefab", "../prefabs/fuzz.json"}, {"name", "Second"}, {"position", {3, 0, 0}}});
  d.level = level.dump();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Shipped& d = Data();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> files = d.files;
  std::vector<fuzz::NamedFile> named;
  files[d.prefabs + "/fuzz.json"] = fuzz::SplitInput(input, kPrefabMark, named);
  for (fuzz::NamedFile& f : named) files[(fs::path(d.prefabs) / f.name).lexically_normal().string()] = std::move(f.text);
  fuzz::LoadAndPlay(d.level, "core.json", d.levels, fuzz::MemoryReader(files), kFrames);
  return 0;
}
