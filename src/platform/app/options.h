#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kel {

class KeyValueStore;
class Scene;

/// What the command line asked for.
struct AppOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool list_components = false;
  bool trace = false;
  std::string scene;      // empty: the default level
  std::string save;       // empty: the default save location
  uint64_t seed = 1;
  int frames = 600;
  bool frames_given = false;  // --frames was on the command line
  std::string replay;         // --replay FILE: input to feed, frame by frame
  std::string record;         // --record FILE: write the run's input as a replay
  int width = 540;            // --size WxH: the screen in pixels
  int height = 960;
  bool size_given = false;
  std::string screenshot;     // --screenshot FILE: the last drawn frame as a PNG
  std::string report;         // --report PATH: log where that object stands at the end
  std::string remote_config;  // --remote-config FILE: what the remote configuration holds
  std::optional<float> dt;  // fixed frame time; headless runs default to 1/60 s
  std::set<std::string> flags;  // developer flags declared by modules ("--autopaint")
  std::string command;                    // a declared command ("--check"), which runs instead of the game
  std::vector<std::string> command_args;  // the files given to it
  std::map<std::string, std::string> values;  // developer options with a value ("--kill-at-frame 120")
  bool Has(const std::string& flag) const { return flags.count(flag) > 0 || values.count(flag) > 0; }
  /// The value given to a developer option, or empty when it was not given.
  std::string Value(const std::string& option) const {
    const auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
  }
};

namespace app {

/// Declares a developer flag without a value, such as "--autopaint", with its help line.
void DeclareFlag(const std::string& flag, const std::string& help);
/// Declares a command that runs instead of the game and takes the rest of the command line as its
/// files ("--check FILE..."), with how its arguments read ("FILE...") and its help line. `run`
/// gets the files; what it returns is the program's exit code. A command comes alone: no other
/// option goes with it, and it needs at least one file.
void DeclareCommand(const std::string& flag, const std::string& args, const std::string& help,
                    std::function<int(const std::vector<std::string>&)> run);
/// Runs the command that `options` asked for; its exit code.
int RunCommand(const AppOptions& options);

/// Declares a developer option that takes one value, such as "--kill-at-frame N"; `value` names
/// the value in the help line. `check` returns why a value is refused (empty: accepted), so
/// nonsense stops the program before the level loads.
void DeclareValue(const std::string& option, const std::string& value, const std::string& help,
                  std::function<std::string(const std::string&)> check = nullptr);
/// A check for DeclareValue: a whole number from 1 up.
std::string CheckPositiveCount(const std::string& value);
/// Runs once the command line is read, before anything loads: a module fills in what its own
/// options imply (a run's length).
void AddOptionsHook(std::function<void(AppOptions&)> hook);
/// Runs after the scene has loaded and begun, before the first frame: the place to add a scene
/// system that a flag asks for. The run ends early once the scene's StopRequested() is set.
void AddStartHook(std::function<void(Scene&, const AppOptions&)> hook);
/// Runs once the run is over (after its closing line), before the scene ends; returning false
/// makes the run fail (exit code 1), for a hook that found the run did not do what was asked.
void AddEndHook(std::function<bool(Scene&, const AppOptions&)> hook);
/// Runs after every frame of the run, once the frame's save is committed.
void AddFrameHook(std::function<void(Scene&, const AppOptions&)> hook);
/// Runs after a level has ended and its save is committed, when the run has not failed; any hook
/// returning true plays the level again, on the same save, with the options as the hooks left
/// them (a soak test's rounds).
void AddRoundHook(std::function<bool(KeyValueStore&, AppOptions&)> hook);

/// Parses the command line; false with `error` set on nonsense.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string Usage();

}  // namespace app
}  // namespace kel
