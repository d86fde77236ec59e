#include "platform/app/app.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/app_extensions.h"
#include "platform/app/gui_hooks.h"
#include "platform/app/options.h"
#include "platform/app/quit_signal.h"
#include "platform/app/running_platform.h"
#include "platform/app/window.h"
#include "platform/app/window_input.h"
#include "platform/content/asset_files.h"
#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"
#include "platform/log/log.h"
#include "platform/input/input_state.h"
#include "platform/input/replay.h"
#include "platform/input/replay_recorder.h"
#include "platform/navigation/navigation.h"
#include "platform/draw/renderer.h"
#include "platform/render/screen_capture.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/remote_values_file.h"
#include "platform/storage/key_value_store.h"

namespace kel {
namespace {

/// Where built data is kept between runs: $XDG_CACHE_HOME/keldron, else ~/.cache/keldron; empty
/// (nothing kept) without either.
std::string DefaultCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute()) return std::string(xdg) + "/keldron";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.cache/keldron";
  return {};
}

// When the program started (its static data was made): the first frame's line counts from here.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// Logs how long the first frame took to show (or, headless, to run) since the program started.
void SayFirstFrame(bool shown) {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
  char text[96];
  std::snprintf(text, sizeof text, "first frame %s %.0f ms after start", shown ? "shown" : "run", ms);
  log::Info(text);
}

/// The default level, assets/levels/road.json (the whole road: four unions, money, holders, the
/// shop and the bots), in the assets folder (platform/content/asset_files.h).
std::string DefaultScene() { return FindAssetFile("levels/road.json"); }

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

// Logs where the object named by --report stands.
void Report(Scene& scene, const AppOptions& options) {
  if (options.report.empty()) return;
  SceneObject* o = scene.Find(options.report);
  if (!o) {
    log::Warning("report: no object \"" + options.report + "\"");
    return;
  }
  const Vec3 p = o->transform().Position();
  char text[160];
  std::snprintf(text, sizeof text, "report: %s at %.3f %.3f %.3f", options.report.c_str(), p.x, p.y, p.z);
  log::Info(text);
}

// Asks every round call (each one, so all see the round's end); true when one wants another.
bool AnotherRound(const AppExtensions& extensions, KeyValueStore& store, AppOptions& options) {
  bool again = false;
  for (const auto& call : extensions.on_round) again = call(store, options) || again;
  return again;
}

// What one run's frame loop works with.
struct Run {
  Scene& scene;
  KeyValueStore& store;
  const AppOptions& options;
  const AppExtensions& extensions;
  Window* window = nullptr;      // null: headless
  Renderer* renderer = nullptr;  // set with the window
  Replay* replay = nullptr;      // feeds the input instead of the window
  ReplayRecorder* recorder = nullptr;
  int limit = 0;                 // frames at most
  int frame = 0;                 // frames run so far
  int code = 0;
  int fast_forward = 0;          // frames not drawn at the start (--fast-forward, first level only)
  bool closed = false;           // the window was closed (or the game sent to the background)
};

// The one frame loop of both kinds of run. A window run measures its frame time (unless --dt
// fixes it or a replay gives it), draws every frame and ends when the window closes; a headless
// run uses the fixed frame time and ends after --frames frames. SIGINT and SIGTERM end either at
// the next frame.
void RunFrames(Run& run) {
  using Clock = std::chrono::steady_clock;
  Scene& scene = run.scene;
  const AppOptions& options = run.options;
  Window* window = run.window;
  WindowInput* input = window && !run.replay ? &scene.System<WindowInput>() : nullptr;
  if (input) {
    input->SetScreenSize(window->DrawableSize());
    scene.System<InputState>().SetScreenSize(window->DrawableSize());
  }
  const float fixed_dt = options.dt.value_or(1.0f / 60.0f);
  Clock::time_point last = Clock::now();
  bool warned_capture = false;
  for (; run.frame < run.limit; ++run.frame) {
    if (window) {
      const WindowStatus status = window->Poll(input);
      // Leaving the game keeps everything: the save is committed at once.
      if (status.focus_lost || status.background || status.close) run.store.Commit();
      if (status.close || status.background) {
        run.closed = true;
        break;
      }
    }
    if (QuitSignalled()) {
      run.store.Commit();
      break;
    }
    float dt = fixed_dt;
    const Clock::time_point now = Clock::now();
    // --fast-forward: the frames before it are run as a headless run runs them, undrawn.
    const bool drawn = window && run.frame + 1 >= run.fast_forward;
    if (run.replay) dt = run.replay->NextFrameDt(fixed_dt);
    else if (drawn && !options.dt) dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 0.1f);
    last = now;
    scene.Frame(dt);
    for (const auto& call : run.extensions.on_frame) call(scene, options);
    if (run.recorder) run.recorder->Record(scene.System<InputState>(), dt);
    if (!scene.Failure().empty()) {
      // A mistake found inside the frame (a clone the engine cannot make): the frame ran to its
      // end; the run stops here.
      std::fprintf(stderr, "keldron: %s: frame %d: %s\n", options.scene.c_str(), run.frame, scene.Failure().c_str());
      run.code = 1;
      ++run.frame;
      break;
    }
    if (run.replay && run.replay->Failed()) {
      std::fprintf(stderr, "keldron: %s\n", run.replay->Error().c_str());
      run.code = 1;
      ++run.frame;
      break;
    }
    const bool go_on = !scene.StopRequested();
    ScreenCapture* capture = scene.FindSystem<ScreenCapture>();
    if (window && !drawn) {
      if (!go_on) {
        ++run.frame;
        break;
      }
      continue;
    }
    if (window) {
      const Vec2 size = window->DrawableSize();
      run.renderer->Draw(scene, size);
      gui_hooks::Draw(scene);
      if (capture) {
        for (const std::string& path : capture->TakeRequests()) {
          std::string error;
          if (run.renderer->WritePng(path, size, error)) log::Info("screenshot " + path);
          else log::Warning("screenshot: " + error);
        }
      }
      window->Swap();
      if (run.frame == 0) SayFirstFrame(true);
      // Without a working vsync, keep to about 60 frames a second rather than spin.
      const auto spent = Clock::now() - now;
      const auto budget = std::chrono::microseconds(16000);
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    } else if (run.frame == 0) {
      SayFirstFrame(false);
    }
    if (!window && capture && capture->HasRequests()) {
      capture->TakeRequests();
      if (!warned_capture) log::Warning("screenshots need a window: this run draws nothing");
      warned_capture = true;
    }
    if (!go_on) {
      ++run.frame;
      break;
    }
  }
  if (window && !options.screenshot.empty()) {
    const Vec2 size = window->DrawableSize();
    run.renderer->Draw(scene, size);
    std::string error;
    if (run.renderer->WritePng(options.screenshot, size, error)) log::Info("screenshot " + options.screenshot);
    else log::Warning("screenshot: " + error);
  }
}

}  // namespace

int RunApp(int argc, char** argv, const AppExtensions& extensions) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions options;
  std::string error;
  if (!app::ParseOptions(args, extensions, options, error)) {
    std::fprintf(stderr, "keldron: %s (keldron --help lists the options)\n", error.c_str());
    return 1;
  }
  if (options.help) {
    std::printf("%s", app::Usage(extensions).c_str());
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
  if (!options.command.empty()) return app::RunCommand(extensions, options);

  log::SetEcho(true);
  InstallQuitSignals();
  options.scene_given = !options.scene.empty();
  if (options.scene.empty()) options.scene = DefaultScene();
  if (options.save.empty()) options.save = DefaultSavePath();
  if (options.cache.empty()) options.cache = DefaultCacheFolder();
  for (const auto& call : extensions.on_options) call(options);

  ReplayScript replay_script;
  if (!options.replay.empty()) {
    LoadError replay_error;
    if (!ReplayScript::LoadFile(options.replay, replay_script, replay_error)) {
      std::fprintf(stderr, "keldron: %s\n", replay_error.ToString().c_str());
      return 1;
    }
    // A replay's window is the replay's screen, so its touches land where they were made.
    if (!options.size_given && replay_script.screen) {
      options.width = static_cast<int>(replay_script.screen->x);
      options.height = static_cast<int>(replay_script.screen->y);
    }
  }

  ConfigDictionary remote_values;
  if (!options.remote_config.empty()) {
    LoadError remote_error;
    if (!LoadRemoteValuesFile(options.remote_config, remote_values, remote_error)) {
      std::fprintf(stderr, "keldron: --remote-config %s\n", remote_error.ToString().c_str());
      return 1;
    }
    log::Info("remote configuration: " + std::to_string(remote_values.size()) + " value" +
              (remote_values.size() == 1 ? "" : "s") + " from " + options.remote_config);
  }

  KeyValueStore store;
  if (!store.Open(options.save)) return 1;  // the store has logged why, naming the file
  for (const auto& call : extensions.on_save_open) {
    if (!call(store, options)) {
      store.Close();
      return 1;
    }
  }

  int code = 0;
  // The window outlives the levels played in it: a level after the first opens in the same one.
  std::unique_ptr<Window> window;
  bool window_tried = false;
  bool closed = false;
  int round = 0;
  do {
    ++round;
    Scene scene(options.seed);
    scene.SetStore(&store);
    if (!options.cache.empty()) scene.System<Navigation>().SetCacheFolder(options.cache + "/navmesh");
    if (!options.remote_config.empty()) scene.System<RemoteConfigService>().SetRemoteValues(remote_values);
    if (options.trace) {
      scene.Signals().SetTrace([](std::string_view kind, const std::string& fields) {
        log::Info("signal " + std::string(kind) + (fields.empty() ? "" : " " + fields));
      });
    }
    // The screen is known before anything wakes: --size, else the replay's, else 540 x 960.
    InputState& input = scene.System<InputState>();
    input.SetScreenSize(Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
    if (!options.size_given && replay_script.screen) input.SetScreenSize(*replay_script.screen);
    const bool replaying = !options.replay.empty();
    for (const auto& call : extensions.on_scene) call(scene, options);
    LoadError load_error;
    // An engine service that logs an error while the level loads and wakes (a model it cannot
    // use, a clip it does not have) leaves the level broken: stop before the first frame.
    int load_errors = 0;
    const int listener = log::AddListener([&load_errors](const LogLine& line) {
      if (line.kind == LogKind::error) ++load_errors;
    });
    const bool loaded = SceneLoader::LoadFile(scene, options.scene, load_error);
    log::RemoveListener(listener);
    if (!loaded) {
      std::fprintf(stderr, "keldron: %s\n", load_error.ToString().c_str());
      return 1;
    }
    if (load_errors > 0) {
      std::fprintf(stderr, "keldron: %s: the level logged %d error%s while it started (above); stopping\n",
                   options.scene.c_str(), load_errors, load_errors == 1 ? "" : "s");
      scene.End();
      store.Abandon();  // what its wake calls wrote is not the player's progress
      return 1;
    }
    // The window opens once the level has loaded, so the player never sees an empty one.
    std::unique_ptr<Renderer> renderer;
    if (!options.headless && !window_tried) {
      window_tried = true;
      Window::Options wo;
      wo.width = options.width;
      wo.height = options.height;
      window = Window::Open(wo, error);
      if (!window) {
        std::fprintf(stderr, "keldron: no display (%s); running the level headless\n", error.c_str());
      } else {
        const Vec2 size = window->DrawableSize();
        log::Info("window " + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                  ", " + window->RendererName() +
                  (window->Samples() > 1 ? ", " + std::to_string(window->Samples()) + "x multisampling" : ""));
      }
    }
    if (window) {
      renderer = std::make_unique<Renderer>();
      if (!renderer->Init(error, options.cache.empty() ? std::string() : options.cache + "/programs")) {
        std::fprintf(stderr, "keldron: cannot draw: %s\n", error.c_str());
        return 1;
      }
    }
    Run run{scene, store, options, extensions};
    run.fast_forward = round == 1 ? options.fast_forward : 0;
    run.window = window.get();
    run.renderer = renderer.get();
    if (replaying) {
      const int64_t length = replay_script.FrameCount();
      if (options.size_given) replay_script.screen.reset();
      run.replay = &scene.System<Replay>();
      run.replay->Start(std::move(replay_script));
      run.limit = options.frames_given ? options.frames
                                       : static_cast<int>(std::min<int64_t>(length, std::numeric_limits<int>::max()));
    } else {
      run.limit = window && !options.frames_given ? std::numeric_limits<int>::max() : options.frames;
    }
    ReplayRecorder recorder;
    if (!options.record.empty()) run.recorder = &recorder;
    // Start calls that open devices for the player (sound, vibration) ask whether there is one.
    scene.System<RunningPlatform>().SetWindowed(window != nullptr);
    for (const auto& call : extensions.on_start) call(scene, options);
    RunFrames(run);
    code = run.code;
    closed = run.closed;
    std::fprintf(stderr, "keldron: ran %d frames (%.2f s of game time) of %s\n", run.frame, scene.Time(),
                 options.scene.c_str());
    if (run.recorder) {
      std::string record_error;
      if (recorder.Save(options.record, record_error)) log::Info("recorded " + std::to_string(recorder.FrameCount()) +
                                                                 " frames to " + options.record);
      else std::fprintf(stderr, "keldron: %s\n", record_error.c_str()), code = 1;
    }
    Report(scene, options);
    for (const auto& call : extensions.on_end) {
      if (!call(scene, options)) code = 1;
    }
    scene.End();
    store.Commit();
    renderer.reset();
  } while (code == 0 && !closed && !QuitSignalled() && AnotherRound(extensions, store, options));
  store.Close();
  return code;
}

}  // namespace kel
