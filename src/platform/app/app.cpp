#include "platform/app/app.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/options.h"
#include "platform/content/scene_loader.h"
#include "platform/content/settings.h"
#include "platform/input/input_state.h"
#include "platform/input/replay.h"
#include "platform/log/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace kel {
namespace app {
namespace {

std::vector<std::function<void(Scene&, const AppOptions&)>>& StartHooks() {
  static std::vector<std::function<void(Scene&, const AppOptions&)>> hooks;
  return hooks;
}
std::vector<std::function<bool(Scene&, const AppOptions&)>>& EndHooks() {
  static std::vector<std::function<bool(Scene&, const AppOptions&)>> hooks;
  return hooks;
}

}  // namespace

void AddStartHook(std::function<void(Scene&, const AppOptions&)> hook) { StartHooks().push_back(std::move(hook)); }
void AddEndHook(std::function<bool(Scene&, const AppOptions&)> hook) { EndHooks().push_back(std::move(hook)); }

}  // namespace app

namespace {

/// The default level: assets/levels/repair.json below the working folder, else next to the program's
/// source tree (build/<preset>/keldron -> ../../assets).
std::string DefaultScene(const char* argv0) {
  const std::filesystem::path rel = "assets/levels/repair.json";
  if (std::filesystem::exists(rel)) return rel.string();
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0);
  const std::filesystem::path beside = exe.parent_path().parent_path().parent_path() / rel;
  if (std::filesystem::exists(beside)) return beside.string();
  return rel.string();
}

void PrintComponents() {
  for (const auto& type : Registry::Instance().Types()) {
    std::printf("%s\n", type->name.c_str());
    std::unique_ptr<Component> probe = type->create();
    const void* owner = type->owner_of(probe.get());
    for (const FieldInfo& f : type->fields) {
      std::string def = SaveField(f, owner).dump();
      std::printf("  %-24s %s%s, default %s\n", f.name.c_str(), f.type_name.c_str(), f.required ? ", required" : "",
                  def.c_str());
    }
  }
}

}  // namespace

int RunApp(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "keldron: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", app::Usage().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("keldron %s\n", KELDRON_VERSION);
    return 0;
  }
  if (options.list_components) {
    PrintComponents();
    return 0;
  }

  log::SetEcho(true);
  if (!options.headless) {
    // Until the window exists, show what the level does: every signal it fires.
    std::fprintf(stderr, "keldron: this build has no window yet; running the level headless and tracing its signals\n");
    options.trace = true;
  }
  if (options.scene.empty()) options.scene = DefaultScene(argv[0]);
  if (options.save.empty()) options.save = DefaultSavePath();
  const float dt = options.dt.value_or(1.0f / 60.0f);

  ReplayScript replay_script;
  if (!options.replay.empty()) {
    std::string replay_error;
    if (!ReplayScript::LoadFile(options.replay, replay_script, replay_error)) {
      std::fprintf(stderr, "keldron: %s\n", replay_error.c_str());
      return 1;
    }
  }

  KeyValueStore store;
  if (!store.Open(options.save)) {
    std::fprintf(stderr, "keldron: cannot use the save file %s: %s\n", options.save.c_str(), store.Error().c_str());
    return 1;
  }

  int code = 0;
  {
    Scene scene(options.seed);
    scene.SetStore(&store);
    // The screen is known before anything wakes: --size, else the replay's, else 540 x 960.
    InputState& input = scene.System<InputState>();
    input.SetScreenSize(Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
    if (!options.size_given && replay_script.screen) input.SetScreenSize(*replay_script.screen);
    int frames = options.frames;
    const bool replaying = !options.replay.empty();
    if (replaying && !options.frames_given) {
      frames = static_cast<int>(std::min<int64_t>(replay_script.FrameCount(), std::numeric_limits<int>::max()));
    }
    if (options.trace) {
      scene.Signals().SetTrace([](std::string_view kind, const std::string& fields) {
        log::Info("signal " + std::string(kind) + (fields.empty() ? "" : " " + fields));
      });
    }
    LoadError load_error;
    if (!SceneLoader::LoadFile(scene, options.scene, load_error)) {
      std::fprintf(stderr, "keldron: %s\n", load_error.ToString().c_str());
      return 1;
    }
    Replay* replay = nullptr;
    if (replaying) {
      if (options.size_given) replay_script.screen.reset();
      replay = &scene.System<Replay>();
      replay->Start(std::move(replay_script));
    }
    for (auto& hook : app::StartHooks()) hook(scene, options);
    int frame = 0;
    try {
      for (; frame < frames; ++frame) {
        scene.Frame(replay ? replay->NextFrameDt(dt) : dt);
        if (replay && replay->Failed()) {
          std::fprintf(stderr, "keldron: %s\n", replay->Error().c_str());
          code = 1;
          ++frame;
          break;
        }
        if (scene.StopRequested()) {
          ++frame;
          break;
        }
      }
    } catch (const CloneError& e) {
      std::fprintf(stderr, "keldron: %s: frame %d: %s\n", options.scene.c_str(), frame, e.what());
      code = 1;
    }
    std::fprintf(stderr, "keldron: ran %d frames (%.2f s of game time) of %s\n", frame, scene.Time(),
                 options.scene.c_str());
    for (auto& hook : app::EndHooks()) {
      if (!hook(scene, options)) code = 1;
    }
    scene.End();
    store.Commit();
  }
  store.Close();
  return code;
}

}  // namespace kel
