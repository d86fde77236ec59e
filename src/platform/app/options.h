#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kel {

class AppExtensions;

/// What the command line asked for.
struct AppOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool list_components = false;
  bool trace = false;
  std::string scene;      // empty: the default level
  bool scene_given = false;  // --scene was on the command line (set as the run starts)
  std::string save;       // empty: the default save location
  std::string cache;      // --cache DIR: where built data is kept between runs; empty: the default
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
  int fast_forward = 0;     // --fast-forward N: a window run draws from the first level's frame N on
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

/// True for the program's own options ("--headless", "-h", ...), which no module may declare.
bool IsBuiltInOption(const std::string& name);
/// A check for AppExtensions::DeclareValue: a whole number from 1 up.
std::string CheckPositiveCount(const std::string& value);
/// Runs the declared command that `options` asked for; its exit code.
int RunCommand(const AppExtensions& extensions, const AppOptions& options);

/// Parses the command line, knowing the options `extensions` declares; false with `error` set on
/// nonsense.
bool ParseOptions(const std::vector<std::string>& args, const AppExtensions& extensions, AppOptions& out,
                  std::string& error);
/// The --help text: the synopsis, then every option on a line of its own with its text (long
/// texts go on below it, indented to the texts' column).
std::string Usage(const AppExtensions& extensions);

}  // namespace app
}  // namespace kel
