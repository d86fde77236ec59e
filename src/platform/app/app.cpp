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
#include "platform/web/page.h"
#include "platform/web/page_readout.h"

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

}  // namespace

// What one run works with: the options and the save for the whole program, the scene, window and
// replay for the round being played.
struct AppRun::State {
  AppExtensions extensions;  // a copy: a page's run outlives the main that made them
  AppOptions options;
  ReplayScript replay_script;
  ConfigDictionary remote_values;
  KeyValueStore store;
  int code = 0;
  bool done = false;
  bool round_open = false;
  // The round.
  std::unique_ptr<Scene> scene;
  std::unique_ptr<Window> window;      // null: headless
  std::unique_ptr<Renderer> renderer;  // set with the window
  std::unique_ptr<ReplayRecorder> recorder;
  Replay* replay = nullptr;      // feeds the input instead of the window
  WindowInput* input = nullptr;  // the window's input, when no replay feeds it
  int limit = 0;                 // frames at most
  int frame = 0;                 // frames run so far
  float fixed_dt = 1.0f / 60.0f;
  std::chrono::steady_clock::time_point last;
  bool warned_capture = false;
  int fast_forward = 0;  // frames not drawn at the start (--fast-forward, first level only)
  // Across rounds: the window outlives the levels played in it (a level after the first opens in
  // the same one).
  bool window_tried = false;
  bool closed = false;  // the window was closed (or the game sent to the background)
  int round = 0;
};

namespace {

// A web page's run: the browser's animation frames take the frames; the run lives until
// the last one.
void RunInPage(std::unique_ptr<AppRun> run) {
  run->SetPaced(false);
  std::shared_ptr<AppRun> s(std::move(run));
  web::RunPage({[s] { return s->Step(); }, [s] { return s->Finish(); },
                [s] { return web::PageReadout(s->Frame(), s->CurrentScene(), s->Store()); },
                [s] { s->Store().Commit(); }});
}

}  // namespace

int RunApp(int argc, char** argv, const AppExtensions& extensions) {
  int code = 0;
  std::unique_ptr<AppRun> run = AppRun::Start(argc, argv, extensions, code);
  if (web::InPage()) {
    if (run) RunInPage(std::move(run));
    else web::PageOver(code);
    return code;
  }
  if (!run) return code;
  while (run->Step()) {
  }
  return run->Finish();
}

AppRun::AppRun(std::unique_ptr<State> state) : _s(std::move(state)) {}
AppRun::~AppRun() = default;

Scene* AppRun::CurrentScene() const { return _s->scene.get(); }
KeyValueStore& AppRun::Store() const { return _s->store; }
const AppOptions& AppRun::Options() const { return _s->options; }
int AppRun::Frame() const { return _s->frame; }

std::unique_ptr<AppRun> AppRun::Start(int argc, char** argv, const AppExtensions& extensions, int& code) {
  code = 0;
  auto s = std::make_unique<State>();
  s->extensions = extensions;
  AppOptions& options = s->options;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (!app::ParseOptions(args, extensions, options, error)) {
    std::fprintf(stderr, "keldron: %s (keldron --help lists the options)\n", error.c_str());
    code = 1;
    return nullptr;
  }
  if (options.help) {
    std::printf("%s", app::Usage(extensions).c_str());
    return nullptr;
  }
  if (options.version) {
    std::printf("keldron %s\n", KELDRON_VERSION);
    return nullptr;
  }
  if (options.list_components) {
    PrintComponents();
    return nullptr;
  }
  if (!options.command.empty()) {
    code = app::RunCommand(extensions, options);
    return nullptr;
  }

  log::SetEcho(true);
  InstallQuitSignals();
  options.scene_given = !options.scene.empty();
  if (options.scene.empty()) options.scene = DefaultScene();
  if (options.save.empty()) options.save = DefaultSavePath();
  if (options.cache.empty()) options.cache = DefaultCacheFolder();
  for (const auto& call : extensions.on_options) call(options);

  if (!options.replay.empty()) {
    LoadError replay_error;
    if (!ReplayScript::LoadFile(options.replay, s->replay_script, replay_error)) {
      std::fprintf(stderr, "keldron: %s\n", replay_error.ToString().c_str());
      code = 1;
      return nullptr;
    }
    // A replay's window is the replay's screen, so its touches land where they were made.
    if (!options.size_given && s->replay_script.screen) {
      options.width = static_cast<int>(s->replay_script.screen->x);
      options.height = static_cast<int>(s->replay_script.screen->y);
    }
  }

  if (!options.remote_config.empty()) {
    LoadError remote_error;
    if (!LoadRemoteValuesFile(options.remote_config, s->remote_values, remote_error)) {
      std::fprintf(stderr, "keldron: --remote-config %s\n", remote_error.ToString().c_str());
      code = 1;
      return nullptr;
    }
    log::Info("remote configuration: " + std::to_string(s->remote_values.size()) + " value" +
              (s->remote_values.size() == 1 ? "" : "s") + " from " + options.remote_config);
  }

  if (!s->store.Open(options.save)) {
    // The store has logged why, naming the file; a player at a window is shown it there as well
    // (a save from a newer build, one another game is playing on), since the game cannot start.
    if (!options.headless) Window::ShowMessage("Keldron", s->store.Error());
    code = 1;
    return nullptr;
  }
  for (const auto& call : extensions.on_save_open) {
    if (!call(s->store, options)) {
      s->store.Close();
      code = 1;
      return nullptr;
    }
  }
  return std::unique_ptr<AppRun>(new AppRun(std::move(s)));
}

bool AppRun::Step() {
  State& s = *_s;
  if (s.done) return false;
  if (!s.round_open) {
    if (!BeginRound()) {
      s.done = true;
      return false;
    }
  }
  if (RunFrame()) return true;
  EndRound();
  if (s.code == 0 && !s.closed && !QuitSignalled() && AnotherRound(s.extensions, s.store, s.options)) return true;
  s.done = true;
  return false;
}

int AppRun::Finish() {
  _s->store.Close();
  return _s->code;
}

// Loads the level and opens the window (once the level has loaded, so the player never sees an
// empty one). False, with the exit code set, when the round cannot be played.
bool AppRun::BeginRound() {
  State& s = *_s;
  // A round that cannot be played lets go of its renderer, window and scene, in that order.
  struct Unwind {
    State& s;
    bool keep = false;
    ~Unwind() {
      if (keep) return;
      s.renderer.reset();
      s.window.reset();
      s.scene.reset();
    }
  } unwind{s};
  const AppOptions& options = s.options;
  s.code = 1;  // until the round has begun
  ++s.round;
  s.scene = std::make_unique<Scene>(options.seed);
  Scene& scene = *s.scene;
  scene.SetStore(&s.store);
  if (!options.cache.empty()) scene.System<Navigation>().SetCacheFolder(options.cache + "/navmesh");
  if (!options.remote_config.empty()) scene.System<RemoteConfigService>().SetRemoteValues(s.remote_values);
  if (options.trace) {
    scene.Signals().SetTrace([](std::string_view kind, const std::string& fields) {
      log::Info("signal " + std::string(kind) + (fields.empty() ? "" : " " + fields));
    });
  }
  // The screen is known before anything wakes: --size, else the replay's, else 540 x 960.
  InputState& input = scene.System<InputState>();
  input.SetScreenSize(Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
  if (!options.size_given && s.replay_script.screen) input.SetScreenSize(*s.replay_script.screen);
  const bool replaying = !options.replay.empty();
  for (const auto& call : s.extensions.on_scene) call(scene, options);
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
    return false;
  }
  if (load_errors > 0) {
    std::fprintf(stderr, "keldron: %s: the level logged %d error%s while it started (above); stopping\n",
                 options.scene.c_str(), load_errors, load_errors == 1 ? "" : "s");
    scene.End();
    s.store.Abandon();  // what its wake calls wrote is not the player's progress
    return false;
  }
  std::string error;
  if (!options.headless && !s.window_tried) {
    s.window_tried = true;
    Window::Options wo;
    wo.width = options.width;
    wo.height = options.height;
    s.window = Window::Open(wo, error);
    if (!s.window) {
      std::fprintf(stderr, "keldron: no display (%s); running the level headless\n", error.c_str());
    } else {
      const Vec2 size = s.window->DrawableSize();
      log::Info("window " + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                ", " + s.window->RendererName() +
                (s.window->Samples() > 1 ? ", " + std::to_string(s.window->Samples()) + "x multisampling" : ""));
    }
  }
  if (s.window) {
    s.renderer = std::make_unique<Renderer>();
    if (!s.renderer->Init(error, options.cache.empty() ? std::string() : options.cache + "/programs")) {
      std::fprintf(stderr, "keldron: cannot draw: %s\n", error.c_str());
      return false;
    }
  }
  s.fast_forward = s.round == 1 ? options.fast_forward : 0;
  s.frame = 0;
  s.replay = nullptr;
  if (replaying) {
    const int64_t length = s.replay_script.FrameCount();
    if (options.size_given) s.replay_script.screen.reset();
    s.replay = &scene.System<Replay>();
    s.replay->Start(std::move(s.replay_script));
    s.limit = options.frames_given ? options.frames
                                   : static_cast<int>(std::min<int64_t>(length, std::numeric_limits<int>::max()));
  } else {
    s.limit = s.window && !options.frames_given ? std::numeric_limits<int>::max() : options.frames;
  }
  if (!options.record.empty()) s.recorder = std::make_unique<ReplayRecorder>();
  // Start calls that open devices for the player (sound, vibration) ask whether there is one.
  scene.System<RunningPlatform>().SetWindowed(s.window != nullptr);
  for (const auto& call : s.extensions.on_start) call(scene, options);
  s.input = s.window && !s.replay ? &scene.System<WindowInput>() : nullptr;
  if (s.input) {
    s.input->SetScreenSize(s.window->DrawableSize());
    scene.System<InputState>().SetScreenSize(s.window->DrawableSize());
  }
  s.fixed_dt = options.dt.value_or(1.0f / 60.0f);
  s.last = std::chrono::steady_clock::now();
  s.warned_capture = false;
  s.code = 0;
  s.round_open = true;
  unwind.keep = true;
  return true;
}

// One frame of either kind of run. A window run measures its frame time (unless --dt fixes it or
// a replay gives it), draws every frame and ends when the window closes; a headless run uses the
// fixed frame time and ends after --frames frames. SIGINT and SIGTERM end either at the next
// frame. False when the round is over (this frame, or before it).
bool AppRun::RunFrame() {
  using Clock = std::chrono::steady_clock;
  State& s = *_s;
  Scene& scene = *s.scene;
  const AppOptions& options = s.options;
  Window* window = s.window.get();
  if (s.frame >= s.limit) return false;
  if (window) {
    const WindowStatus status = window->Poll(s.input);
    // Leaving the game keeps everything: the save is committed at once.
    if (status.focus_lost || status.background || status.close) s.store.Commit();
    if (status.close || status.background) {
      s.closed = true;
      return false;
    }
  }
  if (QuitSignalled()) {
    s.store.Commit();
    return false;
  }
  float dt = s.fixed_dt;
  const Clock::time_point now = Clock::now();
  // --fast-forward: the frames before it are run as a headless run runs them, undrawn.
  const bool drawn = window && s.frame + 1 >= s.fast_forward;
  if (s.replay) dt = s.replay->NextFrameDt(s.fixed_dt);
  else if (drawn && !options.dt) dt = std::clamp(std::chrono::duration<float>(now - s.last).count(), 0.001f, 0.1f);
  s.last = now;
  scene.Frame(dt);
  for (const auto& call : s.extensions.on_frame) call(scene, options);
  if (s.recorder) s.recorder->Record(scene.System<InputState>(), dt);
  if (!scene.Failure().empty()) {
    // A mistake found inside the frame (a clone the engine cannot make): the frame ran to its
    // end; the run stops here.
    std::fprintf(stderr, "keldron: %s: frame %d: %s\n", options.scene.c_str(), s.frame, scene.Failure().c_str());
    s.code = 1;
    ++s.frame;
    return false;
  }
  if (s.replay && s.replay->Failed()) {
    std::fprintf(stderr, "keldron: %s\n", s.replay->Error().c_str());
    s.code = 1;
    ++s.frame;
    return false;
  }
  const bool go_on = !scene.StopRequested();
  ScreenCapture* capture = scene.FindSystem<ScreenCapture>();
  if (window && !drawn) {
    ++s.frame;
    return go_on;
  }
  if (window) {
    const Vec2 size = window->DrawableSize();
    s.renderer->Draw(scene, size);
    gui_hooks::Draw(scene);
    if (capture) {
      for (const std::string& path : capture->TakeRequests()) {
        std::string error;
        if (s.renderer->WritePng(path, size, error)) log::Info("screenshot " + path);
        else log::Warning("screenshot: " + error);
      }
    }
    window->Swap();
    if (s.frame == 0) SayFirstFrame(true);
    if (_paced) {
      // Without a working vsync, keep to about 60 frames a second rather than spin.
      const auto spent = Clock::now() - now;
      const auto budget = std::chrono::microseconds(16000);
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  } else if (s.frame == 0) {
    SayFirstFrame(false);
  }
  if (!window && capture && capture->HasRequests()) {
    capture->TakeRequests();
    if (!s.warned_capture) log::Warning("screenshots need a window: this run draws nothing");
    s.warned_capture = true;
  }
  ++s.frame;
  return go_on;
}

// The round's end: the last screenshot, the closing line, the recording, the end hooks, and the
// scene's end with its save committed.
void AppRun::EndRound() {
  State& s = *_s;
  Scene& scene = *s.scene;
  const AppOptions& options = s.options;
  if (s.window && !options.screenshot.empty()) {
    const Vec2 size = s.window->DrawableSize();
    s.renderer->Draw(scene, size);
    std::string error;
    if (s.renderer->WritePng(options.screenshot, size, error)) log::Info("screenshot " + options.screenshot);
    else log::Warning("screenshot: " + error);
  }
  std::fprintf(stderr, "keldron: ran %d frames (%.2f s of game time) of %s\n", s.frame, scene.Time(),
               options.scene.c_str());
  if (s.recorder) {
    std::string record_error;
    if (s.recorder->Save(options.record, record_error)) log::Info("recorded " + std::to_string(s.recorder->FrameCount()) +
                                                                  " frames to " + options.record);
    else std::fprintf(stderr, "keldron: %s\n", record_error.c_str()), s.code = 1;
  }
  Report(scene, options);
  for (const auto& call : s.extensions.on_end) {
    if (!call(scene, options)) s.code = 1;
  }
  scene.End();
  s.store.Commit();
  s.renderer.reset();
  s.recorder.reset();
  s.input = nullptr;
  s.replay = nullptr;
  s.scene.reset();
  s.round_open = false;
}

}  // namespace kel
