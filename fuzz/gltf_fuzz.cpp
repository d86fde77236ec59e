// Fuzzes reading a model (glTF, .gltf or .glb) and placing what the reader accepts: whatever the
// file holds, the level placing it is refused with one message or plays, every clip of the model
// playing for a few frames.
//
// An input is the model file's bytes, optionally followed by files of its own beside it, each
// after a line "//file NAME" (a plain file name, such as the model's .bin buffer). The files are
// written to a memory-backed folder, models/ below the level's folder, and read from there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "game/all_types.h"
#include "platform/content/scene_loader.h"
#include "platform/motion/animation_player.h"
#include "platform/motion/animation_state.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileMark = "\n//file ";
constexpr int kFrames = 4;

const std::string& Folder() {
  static const std::string folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "keldron-gltf-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::create_directories(fs::path(pattern) / "models");
    return pattern;
  }();
  return folder;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kel::RegisterAllTypes(kel::Registry::Instance());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const fs::path models = fs::path(Folder()) / "models";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(models, ec)) fs::remove_all(entry.path(), ec);

  std::vector<fuzz::NamedFile> named;
  const std::string model = fuzz::SplitInput(input, kFileMark, named);
  for (const fuzz::NamedFile& f : named) {
    const bool plain = !f.name.empty() && f.name.size() < 64 &&
                       f.name.find_first_of(std::string("/\0", 2)) == std::string::npos && f.name != "." && f.name != "..";
    if (plain) Write((models / f.name).string(), f.text);
  }
  const bool binary = model.compare(0, 4, "glTF") == 0;
  const std::string file = binary ? "m.glb" : "m.gltf";
  Write((models / file).string(), model);

  kel::KeyValueStore store;
  store.OpenInMemory();
  kel::Scene scene;
  scene.SetStore(&store);
  const std::string level = R"({"objects": [{"model": "models/)" + file + R"("},
                                            {"model": "models/)" + file + R"(", "name": "Again", "position": [2, 0, 0]}]})";
  kel::LoadError error;
  if (kel::SceneLoader::LoadText(scene, level, "fuzz.json", Folder(), error)) {
    std::vector<kel::AnimationPlayer*> players;
    for (size_t r = 0; r < scene.RootCount(); ++r) {
      if (auto* player = scene.Root(r)->GetComponent<kel::AnimationPlayer>()) players.push_back(player);
    }
    for (size_t clip = 0; clip < 8; ++clip) {
      bool any = false;
      for (kel::AnimationPlayer* player : players) {
        if (clip < player->ClipCount()) {
          player->Play(player->StateAt(clip).Name());
          any = true;
        }
      }
      if (!any && clip > 0) break;
      for (int i = 0; i < kFrames; ++i) scene.Frame(1.0f / 60.0f);
    }
  } else {
    fuzz::CheckRefusal(error);
  }
  scene.End();
  return 0;
}
