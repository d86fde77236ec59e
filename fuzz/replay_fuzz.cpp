// Fuzzes reading a replay file and playing what it accepts: whatever the text holds, the reader
// either refuses it with one line naming the file, or it plays frame after frame into a scene's
// input, and what the game records of that input reads back as a replay of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/input/input_state.h"
#include "platform/input/replay.h"
#include "platform/input/replay_recorder.h"
#include "platform/input/replay_script.h"
#include "platform/scene/scene.h"

namespace {

// Frames played of an accepted replay: enough to reach its segments' edges, few enough to be quick.
constexpr int64_t kMaxFrames = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kel::ReplayScript script;
  kel::LoadError error;
  if (!kel::ReplayScript::LoadText(text, "fuzz.json", script, error)) {
    // One line naming the file.
    const std::string line = error.ToString();
    if (error.file != "fuzz.json" || line.find('\n') != std::string::npos) std::abort();
    if (std::getenv("KELDRON_FUZZ_ECHO")) std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
  }
  const int64_t frames = std::min(script.FrameCount(), kMaxFrames);
  kel::Scene scene;
  kel::Replay& replay = scene.System<kel::Replay>();
  replay.Start(std::move(script));
  kel::ReplayRecorder recorder;
  for (int64_t i = 0; i < frames && !replay.Failed(); ++i) {
    const float dt = replay.NextFrameDt(1.0f / 60.0f);
    scene.Frame(dt);
    recorder.Record(scene.System<kel::InputState>(), dt);
  }
  scene.End();
  // What the game records, it can replay.
  kel::ReplayScript again;
  if (recorder.FrameCount() > 0 && !kel::ReplayScript::LoadText(recorder.ToText(), "recorded.json", again, error)) {
    std::abort();
  }
  return 0;
}
