/*
 * Hooks into the run to log how saved values change and to kill the process at a chosen frame. The
 * log holds a copy of the values it last wrote and compares the store's entries with it after each
 * frame. The kill is armed one frame ahead as a probe on the store's commit, and the frame hook
 * itself does it if that commit never came.
 */
#include "harness/save_probe.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/storage/key_value_store.h"

namespace save_probe {
namespace {

[[noreturn]] void KillSelf() {
  // SIGKILL ends the process with no destructors run and no stdio buffers flushed, as in a real
  // crash.
  kill(getpid(), SIGKILL);
  _exit(137);  // not reached: SIGKILL cannot be caught
}

// Opening with "w" creates the file or empties an existing one, so the check itself already clears
// an old log.
std::string CheckWritable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return "cannot write " + path + ": " + std::strerror(errno);
  std::fclose(f);
  return {};
}

int64_t KillFrame(const kel::AppOptions& options) {
  // 0 stands for no kill asked for, and the frame hook returns early on it.
  const std::string v = options.Value("--kill-at-frame");
  return v.empty() ? 0 : std::stoll(v);  // checked when the command line was read
}

}  // namespace

CommitLog::~CommitLog() {
  if (_file) std::fclose(_file);
}

bool CommitLog::Open(const std::string& path, std::string& why) {
  const kel::KeyValueStore* store = _scene.Store();
  if (!store || store->Path().empty()) return why = "the game has no save file", false;
  std::map<std::string, int32_t> on_disk;
  if (!kel::KeyValueStore::ReadCommitted(store->Path(), on_disk, why)) return false;
  _file = std::fopen(path.c_str(), "w");
  if (!_file) return why = "cannot write " + path + ": " + std::strerror(errno), false;
  // Nothing is logged yet, so every key found on disk is written as frame 0 and becomes the base
  // for the first comparison.
  Write(0, on_disk);
  return true;
}

void CommitLog::AfterFrame() {
  const kel::KeyValueStore* store = _scene.Store();
  // A commit that failed keeps its changes for the next one: they are logged when they land.
  if (!_file || !store || !store->Error().empty()) return;
  Write(_scene.FrameCount(), store->Entries());
}

// With a=1 and b=2 logged and a=1 and c=3 now, frame 7 writes "7 c 3" and "7 b -", and nothing for
// a. The copy is then replaced, so the next frame is compared with this one.
void CommitLog::Write(int64_t frame, const std::map<std::string, int32_t>& now) {
  for (const auto& [key, value] : now) {
    const auto old = _logged.find(key);
    if (old == _logged.end() || old->second != value) std::fprintf(_file, "%lld %s %d\n", static_cast<long long>(frame), key.c_str(), value);
  }
  for (const auto& [key, value] : _logged) {
    if (!now.count(key)) std::fprintf(_file, "%lld %s -\n", static_cast<long long>(frame), key.c_str());
  }
  _logged = now;
}

void Install(kel::AppExtensions& app) {
  // Set when the log could not be started: the run stops after its first frame and fails.
  auto log_failed = std::make_shared<bool>(false);
  app.DeclareValue("--commit-log", "FILE", "after every frame, write the saved values it committed to FILE",
                   CheckWritable);
  app.DeclareValue("--kill-at-frame", "N", "kill the game (SIGKILL) in the middle of frame N's save commit",
                   kel::app::CheckPositiveCount);
  app.on_start.push_back([log_failed](kel::Scene& scene, const kel::AppOptions& options) {
    if (options.Has("--commit-log")) {
      std::string why;
      if (!scene.System<CommitLog>().Open(options.Value("--commit-log"), why)) {
        std::fprintf(stderr, "keldron: --commit-log: %s\n", why.c_str());
        *log_failed = true;
        scene.RequestStop();
      }
    }
    // The frame hook first runs after frame 1, too late to arm that frame's commit, so a kill at
    // frame 1 is armed here.
    if (KillFrame(options) == 1 && scene.Store()) scene.Store()->SetCommitProbe(KillSelf);
  });
  app.on_frame.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (CommitLog* log = scene.FindSystem<CommitLog>()) log->AfterFrame();
    const int64_t kill_at = KillFrame(options);
    if (kill_at == 0) return;
    if (scene.FrameCount() == kill_at) KillSelf();  // the frame committed nothing
    // For N = 5 the probe is set after frame 4 and fires in frame 5's commit; if the process is
    // still alive after frame 5, the line above kills it.
    if (scene.FrameCount() + 1 == kill_at && scene.Store()) scene.Store()->SetCommitProbe(KillSelf);
  });
  // The flag is held by a shared pointer because the hooks run after Install has returned.
  app.on_end.push_back([log_failed](kel::Scene&, const kel::AppOptions&) { return !*log_failed; });
}

}  // namespace save_probe
