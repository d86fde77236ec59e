// Fuzzes the scene loader and the first frames of whatever it accepts.
//
// An input is a level's text, optionally followed by prefab files of its own, each after a line
// "//prefab NAME" (NAME relative to the level). The shipped prefabs are served as well, from
// memory, at the place the shipped levels name them ("../prefabs/..."), so mutations of a shipped
// level reach them. Nothing is read from or written to disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/all_types.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace {

constexpr const char* kLevelDir = "/keldron-fuzz/levels";
constexpr const char* kPrefabDir = "/keldron-fuzz/prefabs";
constexpr const char* kPrefabMark = "\n//prefab ";
constexpr int kFrames = 3;

std::map<std::string, std::string>& ShippedPrefabs() {
  static std::map<std::string, std::string> prefabs;
  return prefabs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  kel::RegisterAllTypes(kel::Registry::Instance());
  for (const auto& entry : fs::directory_iterator(fs::path(KELDRON_SOURCE_DIR) / "assets/prefabs")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ShippedPrefabs()[std::string(kPrefabDir) + "/" + entry.path().filename().string()] = text.str();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> files = ShippedPrefabs();
  size_t end = input.find(kPrefabMark);
  const std::string level = input.substr(0, end);
  while (end != std::string::npos) {
    const size_t name_start = end + std::char_traits<char>::length(kPrefabMark);
    const size_t name_end = input.find('\n', name_start);
    if (name_end == std::string::npos) break;
    const size_t next = input.find(kPrefabMark, name_end);
    const std::string name = input.substr(name_start, name_end - name_start);
    const std::string path = (std::filesystem::path(kLevelDir) / name).lexically_normal().string();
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
  if (kel::SceneLoader::LoadText(scene, level, "fuzz.json", kLevelDir, error, reader)) {
    for (int i = 0; i < kFrames; ++i) scene.Frame(1.0f / 60.0f);
  }
  scene.End();
  return 0;
}
