#pragma once
// Developer aids for testing the save against crashes.
//
//   --commit-log FILE   after every frame, writes the saved values that frame committed: one line
//                       "<frame> <key> <value>" per key set or changed, "<frame> <key> -" per key
//                       removed; frame 0 is what the save held when the game opened it.
//   --kill-at-frame N   the game kills itself (SIGKILL) inside frame N's save commit, after the
//                       commit's first change is written and before its transaction commits; when
//                       frame N saves nothing, right after the frame.
//
// A crash test plays a level once with --commit-log, then again with --kill-at-frame N, and
// compares the save left on disk (KeyValueStore::ReadCommitted) with the log's frames N - 1 and N.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/scene/scene.h"

namespace kel {
class AppExtensions;
}  // namespace kel

namespace save_probe {

/// Writes the --commit-log file.
class CommitLog : public kel::SceneSystem {
 public:
  explicit CommitLog(kel::Scene& scene) : _scene(scene) {}
  ~CommitLog() override;
  /// Opens the log and writes frame 0; false with `why` set when it cannot.
  bool Open(const std::string& path, std::string& why);
  /// Writes what the frame just run committed.
  void AfterFrame();

 private:
  void Write(int64_t frame, const std::map<std::string, int32_t>& now);
  kel::Scene& _scene;
  std::FILE* _file = nullptr;
  std::map<std::string, int32_t> _logged;
};

/// Declares --commit-log and --kill-at-frame and adds their calls.
void Install(kel::AppExtensions& app);

}  // namespace save_probe
