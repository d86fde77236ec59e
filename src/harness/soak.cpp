/*
 * Adds --soak and --vitals through calls on the app's run hooks, which share one Rounds record for
 * what must last across rounds. The options call sets the frame limit, the start call puts a
 * WinWatch in the scene, and the frame call prints vitals and asks for a stop. After a round, the
 * end call adds its time to the total, then the round call decides on another and prepares the
 * save and options for it.
 */
#include "harness/soak.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "core/zub_pull.h"
#include "core/zub_storage.h"
#include "harness/win_watch.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/storage/key_value_store.h"

namespace soak {
namespace {

constexpr int kFramesAfterWin = 60;

// What outlives one round's scene (kept by the calls that Install adds).
struct Rounds {
  double time_before = 0.0;  // game time of the rounds already played
  double next_vitals = 0.0;
  int round = 1;
  std::string progress_key;  // the saved progress of the level, from its storage
};

// Frames of the run's frame time that last `seconds`, at most the largest frame count there is.
int FramesFor(double seconds, const kel::AppOptions& options) {
  // The limit is tested before the cast, since converting a double beyond int's range is
  // undefined. At 1/60 s a frame, 10 s gives 600; at 0.25 s, 1.1 s gives 4.4, rounded up to 5.
  const double frames = std::ceil(seconds / options.dt.value_or(1.0f / 60.0f));
  return frames >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(frames);
}

double Seconds(const kel::AppOptions& options, const char* option) {
  const std::string v = options.Value(option);
  // 0 stands for an option not given; CheckSeconds refuses a real 0, so the two stay distinct.
  return v.empty() ? 0.0 : std::stod(v);
}

std::string CheckSeconds(const std::string& value) {
  size_t used = 0;
  double s = 0.0;
  try {
    s = std::stod(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // An empty result accepts the value. "12abc" fails with 2 of 5 characters used; an empty value
  // passes that test with 0 of 0 but fails on s > 0.
  if (used == value.size() && std::isfinite(s) && s > 0.0) return {};
  return "needs seconds above 0, not \"" + value + "\"";
}

// "VmRSS:    81234 kB" from /proc/self/status, in megabytes; 0 when it cannot be read.
double StatusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0.0;
}

}  // namespace

std::string VitalsLine(const kel::Scene& scene, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text, "keldron: vitals at %.0f s: rss %.1f MB, peak %.1f MB", seconds,
                StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
  std::string line = text;
  std::vector<ZUB_Pull*> pools;
  scene.FindAll<ZUB_Pull>(pools, true);
  for (const ZUB_Pull* pool : pools) {
    std::snprintf(text, sizeof text, "; pool %s %d copies (%zu free)", pool->Owner().Name().c_str(), pool->_made,
                  pool->_pull.size());
    line += text;
  }
  return line;
}

void Install(kel::AppExtensions& app) {
  // Held by shared pointer because the app copies its extensions: the copied calls still reach the
  // same Rounds.
  auto rounds = std::make_shared<Rounds>();
  app.DeclareValue("--soak", "SECONDS", "play the level in rounds, the road fresh in each, for SECONDS of game time",
                   CheckSeconds);
  app.DeclareValue("--vitals", "SECONDS", "print memory and pool sizes every SECONDS of game time", CheckSeconds);
  app.on_options.push_back([](kel::AppOptions& options) {
    // The rounds end themselves (at the win, or when the time is up): no frame limit of its own.
    const double soak = Seconds(options, "--soak");
    if (soak > 0.0 && !options.frames_given) {
      options.frames = FramesFor(soak, options);
      options.frames_given = true;
    }
  });
  app.on_start.push_back([rounds](kel::Scene& scene, const kel::AppOptions& options) {
    if (options.Has("--soak")) scene.System<devtools::WinWatch>();
    // This runs at each round's start, so the mark is set only while it is still 0; later rounds
    // go on from the mark already reached.
    if (rounds->next_vitals == 0.0) rounds->next_vitals = Seconds(options, "--vitals");
  });
  app.on_frame.push_back([rounds](kel::Scene& scene, const kel::AppOptions& options) {
    const double now = rounds->time_before + scene.Time();
    const double every = Seconds(options, "--vitals");
    if (every > 0.0) {
      // Every mark passed in this frame, each with its own line.
      while (now + 1e-6 >= rounds->next_vitals) {
        std::fprintf(stderr, "%s\n", VitalsLine(scene, rounds->next_vitals).c_str());
        rounds->next_vitals += every;
      }
    }
    const double soak = Seconds(options, "--soak");
    if (soak <= 0.0) return;
    const devtools::WinWatch* win = scene.FindSystem<devtools::WinWatch>();
    // The small margin keeps a rounding error in the summed time from costing one more frame. A
    // win in frame 200 stops the round at frame 260.
    if (now + 1e-6 >= soak || (win && win->Won() && scene.FrameCount() >= win->WinFrame() + kFramesAfterWin))
      scene.RequestStop();
  });
  app.on_end.push_back([rounds](kel::Scene& scene, const kel::AppOptions& options) {
    if (!options.Has("--soak")) return true;
    rounds->time_before += scene.Time();
    // The key is read now because the round call gets the store but no scene.
    if (const ZUB_Storage* storage = scene.FindFirst<ZUB_Storage>())
      rounds->progress_key = storage->_game_ver + "_PROGRESS";
    const devtools::WinWatch* win = scene.FindSystem<devtools::WinWatch>();
    std::fprintf(stderr, "keldron: soak round %d %s after %.1f s of game time in all\n", rounds->round,
                 win && win->Won() ? "won" : "ended", rounds->time_before);
    return true;
  });
  app.on_round.push_back([rounds](kel::KeyValueStore& store, kel::AppOptions& options) {
    const double soak = Seconds(options, "--soak");
    if (soak <= 0.0 || rounds->time_before + 1e-6 >= soak) return false;
    if (!rounds->progress_key.empty()) store.Remove(rounds->progress_key);
    store.Commit();
    // The script was moved into the first round's scene and is not loaded again, so later rounds
    // must not run as replays.
    options.replay.clear();
    // Only the time left: with 100 s asked and 70 played, the next round gets 30 s, or 1800 frames
    // at 1/60 s.
    options.frames = FramesFor(soak - rounds->time_before, options);
    options.frames_given = true;
    ++options.seed;  // each round plays its own game
    ++rounds->round;
    return true;
  });
}

}  // namespace soak
