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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/all_types.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefabMark = "\n//prefab ";
constexpr int kFrames = 3;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  for (const auto& entry : fs::directory_iterator(assets / "prefabs")) d.files[entry.path().string()] = ReadText(entry.path());
  nlohmann::json level = nlohmann::json::parse(ReadText(assets / "levels/core.json"));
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
  size_t end = input.find(kPrefabMark);
  files[d.prefabs + "/fuzz.json"] = input.substr(0, end);
  while (end != std::string::npos) {
    const size_t name_start = end + std::char_traits<char>::length(kPrefabMark);
    const size_t name_end = input.find('\n', name_start);
    if (name_end == std::string::npos) break;
    const size_t next = input.find(kPrefabMark, name_end);
    const std::string name = input.substr(name_start, name_end - name_start);
    const std::string path = (fs::path(d.prefabs) / name).lexically_normal().string();
    files[path] = input.substr(name_end + 1, next == std::string::npos ? std::string::npos : next - name_end - 1);
    end = next;
  }
  const kel::FileReader reader = [&files](const std::string& path, std::string& text, std::string& why) {
    const auto it = files.find(path);
    if (it == files.end()) {
      why = "no such file";
      return false;
    }
    text = it->second;
    return true;
  };

  kel::KeyValueStore store;
  store.OpenInMemory();
  kel::Scene scene;
  scene.SetStore(&store);
  kel::LoadError error;
  if (kel::SceneLoader::LoadText(scene, d.level, "core.json", d.levels, error, reader)) {
    for (int i = 0; i < kFrames; ++i) scene.Frame(1.0f / 60.0f);
  } else {
    const std::string line = error.ToString();
    if (line.find('\n') != std::string::npos) std::abort();  // one line
    if (std::getenv("KELDRON_FUZZ_ECHO")) std::fprintf(stderr, "%s\n", line.c_str());
  }
  scene.End();
  return 0;
}
