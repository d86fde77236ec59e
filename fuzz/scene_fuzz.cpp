// Fuzzes the scene loader and the first frames of whatever it accepts.
//
// An input is a level's text, optionally followed by prefab files of its own, each after a line
// "//prefab NAME" (NAME relative to the level). The shipped prefabs are served as well, from
// memory, at the place the shipped levels name them ("../prefabs/..."), so mutations of a shipped
// level reach them. Nothing is read from or written to disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz_input.h"

#include "game/all_types.h"
#include "platform/scene/registry.h"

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
    ShippedPrefabs()[std::string(kPrefabDir) + "/" + entry.path().filename().string()] = fuzz::ReadText(entry.path());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> files = ShippedPrefabs();
  std::vector<fuzz::NamedFile> named;
  const std::string level = fuzz::SplitInput(input, kPrefabMark, named);
  for (fuzz::NamedFile& f : named) {
    files[(std::filesystem::path(kLevelDir) / f.name).lexically_normal().string()] = std::move(f.text);
  }
  fuzz::LoadAndPlay(level, "fuzz.json", kLevelDir, fuzz::MemoryReader(files), kFrames);
  return 0;
}
