/*
 * Turns the command line into AppOptions and builds the help text, from a fixed set of options
 * plus those that modules declare. The Declare functions fill one shared registry, which
 * ParseOptions, RunCommand and Usage read, so a declaration has to be made before the command line
 * is parsed. ParseOptions goes from left to right and stops at the first error; a declared command
 * instead takes over the whole line, and RunCommand later looks it up again by name.
 */
#include "platform/app/options.h"

#include <charconv>
#include <cmath>
#include <map>

namespace kel::app {
namespace {

struct Command {
  std::string args;
  std::string help;
  std::function<int(const std::vector<std::string>&)> run;
};

// Keyed by the option as typed, dashes included. Declaring a name again replaces its earlier
// entry, and the sorted maps keep the help text in the same order whoever declares first.
struct Declared {
  std::map<std::string, std::string> flags;
  std::map<std::string, Command> commands;
  struct Value {
    std::string name;
    std::string help;
    // Null when any value will do; ParseOptions tests for that before calling it.
    std::function<std::string(const std::string&)> check;
  };
  std::map<std::string, Value> values;
};

// A function-local static is built on first use, so a declaration made from another file's static
// initialiser finds the maps ready whatever the initialisation order.
Declared& TheDeclared() {
  static Declared d;
  return d;
}

// Succeeds only when the number takes up the whole text: "12x" stops at the x and fails, as do an
// empty text, a leading space or plus sign, and a number too large for T. After "12x" out already
// holds 12, so callers must not use it when this returns false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

void DeclareFlag(const std::string& flag, const std::string& help) { TheDeclared().flags[flag] = help; }
void DeclareValue(const std::string& option, const std::string& value, const std::string& help,
                  std::function<std::string(const std::string&)> check) {
  TheDeclared().values[option] = {value, help, std::move(check)};
}

// The text returned is the end of a sentence, since ParseOptions puts the option's name before it:
// --kill-at-frame needs a whole number of 1 or more, not "0".
std::string CheckPositiveCount(const std::string& value) {
  int64_t n = 0;
  if (ParseNumber(value, n) && n >= 1) return {};
  return "needs a whole number of 1 or more, not \"" + value + "\"";
}

void DeclareCommand(const std::string& flag, const std::string& args, const std::string& help,
                    std::function<int(const std::vector<std::string>&)> run) {
  TheDeclared().commands[flag] = Command{args, help, std::move(run)};
}

int RunCommand(const AppOptions& options) {
  const auto it = TheDeclared().commands.find(options.command);
  return it == TheDeclared().commands.end() ? 1 : it->second.run(options.command_args);
}

namespace {

// A declared command and its files: the whole command line, or an error.
bool ParseCommand(const std::vector<std::string>& args, size_t at, AppOptions& out, std::string& error) {
  const std::string& flag = args[at];
  // The comma operator stores the message first and then makes the result false; the error returns
  // below use the same form.
  if (at > 0) return error = flag + " comes alone, without \"" + args[0] + "\"", false;
  for (size_t i = at + 1; i < args.size(); ++i) {
    // A lone "-" has length 1 and so passes as a file name.
    if (args[i].size() > 1 && args[i][0] == '-')
      return error = flag + " takes only files, not \"" + args[i] + "\"", false;
    if (args[i].empty()) return error = flag + " takes file names, not an empty one", false;
    out.command_args.push_back(args[i]);
  }
  if (out.command_args.empty()) return error = flag + " needs at least one file", false;
  out.command = flag;
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      // Takes the next argument as the value and moves i past it, so the loop does not read it as
      // an option. Only a leading "--" is refused: "--frames --trace" lacks a value, while
      // "--frames -5" gets through to the number check. An empty argument counts as a value.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    // Looked up before the built-in options, so a declared command wins over one of the same name.
    if (TheDeclared().commands.count(a)) return ParseCommand(args, i, out, error);
    if (!out.command.empty()) return error = out.command + " comes alone, without \"" + a + "\"", false;
    if (a == "--headless") out.headless = true;
    else if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--version") out.version = true;
    else if (a == "--components") out.list_components = true;
    else if (a == "--trace") out.trace = true;
    else if (a == "--scene") {
      if (!value(out.scene)) return false;
      // An empty scene stands for the default level in AppOptions, so without this check an empty
      // name would quietly load that level.
      if (out.scene.empty()) return error = "--scene needs a file name, not an empty one", false;
    } else if (a == "--save") {
      if (!value(out.save)) return false;
      if (out.save.empty()) return error = "--save needs a file name, not an empty one", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The seed is unsigned, for which from_chars accepts no minus sign, so "-1" fails here
      // without a range check.
      if (!ParseNumber(v, out.seed)) return error = "--seed needs a whole number of 0 or more, not \"" + v + "\"", false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.frames) || out.frames < 0)
        return error = "--frames needs a whole number of 0 or more, not \"" + v + "\"", false;
      out.frames_given = true;
    } else if (a == "--replay") {
      if (!value(out.replay)) return false;
    } else if (a == "--record") {
      if (!value(out.record)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      // For "540x960" x is 3, which gives "540" and "960". The npos test comes first because x + 1
      // would otherwise wrap to 0. Both numbers go to locals, so the size in out changes only when
      // the two are valid.
      const size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 1 ||
          h < 1 || w > 16384 || h > 16384)
        return error = "--size needs WIDTHxHEIGHT in whole pixels (1 to 16384), such as 540x960, not \"" + v + "\"", false;
      out.width = w;
      out.height = h;
      out.size_given = true;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--report") {
      if (!value(out.report)) return false;
    } else if (a == "--remote-config") {
      if (!value(out.remote_config)) return false;
      if (out.remote_config.empty()) return error = "--remote-config needs a file name, not an empty one", false;
    } else if (a == "--dt") {
      if (!value(v)) return false;
      float dt = 0;
      // from_chars also reads "nan" and "inf". A NaN is neither <= 0 nor > 1, so only isfinite
      // keeps it out.
      if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f)
        return error = "--dt needs seconds above 0 and at most 1, not \"" + v + "\"", false;
      out.dt = dt;
    } else if (TheDeclared().flags.count(a)) {
      out.flags.insert(a);
    } else if (const auto declared = TheDeclared().values.find(a); declared != TheDeclared().values.end()) {
      if (!value(v)) return false;
      if (declared->second.check) {
        const std::string why = declared->second.check(v);
        if (!why.empty()) return error = a + " " + why, false;
      }
      // When the option is repeated, the last value stays.
      out.values[a] = v;
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  return true;
}

std::string Usage() {
  std::string s =
      "usage: keldron [--headless] [--scene FILE] [--save FILE] [--seed N] [--frames N] [--dt SECONDS]\n"
      "               [--size WxH] [--replay FILE] [--record FILE] [--screenshot FILE] [--report PATH]\n"
      "               [--remote-config FILE] [--trace] [--components] [--help] [--version]\n";
  for (const auto& [flag, command] : TheDeclared().commands) s += "       keldron " + flag + " " + command.args + "\n";
  s +=
      "\n"
      "  --headless     run without a window: load the level, run the frames, print the log\n"
      "  --scene FILE   the level to load (default: assets/levels/road.json)\n"
      "  --save FILE    the save file (default: $XDG_DATA_HOME/keldron/save.db)\n"
      "  --seed N       seed of the game's random numbers (default 1)\n"
      "  --frames N     frames a headless run lasts (default 600, or the replay's length); a window\n"
      "                 runs until it is closed unless given\n"
      "  --dt SECONDS   fixed frame time (headless default 1/60)\n"
      "  --size WxH     the window (the screen) in pixels (default 540x960, or the replay's)\n"
      "  --replay FILE  feed recorded input from FILE frame by frame (docs/replay-format.md)\n"
      "  --record FILE  write the run's input and frame times to FILE as a replay\n"
      "  --screenshot FILE  when the game ends, write its last drawn frame to FILE (PNG)\n"
      "  --report PATH  when the game ends, log where the object at PATH (\"Player\") stands\n"
      "  --remote-config FILE  take the remote configuration's values from FILE (JSON: key -> number\n"
      "                 or bool; docs/services.md)\n"
      "  --trace        log every signal fired, with its fields\n"
      "  --components   list every component type with its settings and defaults\n";
  for (const auto& [flag, command] : TheDeclared().commands) {
    std::string line = "  " + flag + " " + command.args;
    // Help starts at column 17 where it fits. "--check FILE..." with its indent is already 17
    // long, so it gets two spaces instead of padding.
    line += line.size() < 17 ? std::string(17 - line.size(), ' ') : std::string("  ");
    s += line + command.help + "\n";
  }
  for (const auto& [flag, help] : TheDeclared().flags) {
    std::string line = "  " + flag;
    while (line.size() < 17) line += ' ';
    s += line + help + "\n";
  }
  for (const auto& [option, what] : TheDeclared().values) {
    // "--kill-at-frame N" comes to 19 characters with its indent: no padding, just the one space
    // added below.
    std::string line = "  " + option + " " + what.name;
    while (line.size() < 17) line += ' ';
    s += line + (line.size() > 17 ? " " : "") + what.help + "\n";
  }
  return s;
}

}  // namespace kel::app
