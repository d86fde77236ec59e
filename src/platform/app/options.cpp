/*
 * Turns the command line into AppOptions, runs a declared command and composes the help text.
 * ParseOptions walks the arguments once, testing for a declared command first, then the program's
 * own options, then the flags and values that modules declared; the first bad argument stops it
 * with a message in `error`. A command takes over the whole line through ParseCommand, and
 * RunCommand later looks it up by the name stored there.
 */
#include "platform/app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <type_traits>

#include "platform/math/float_text.h"

#include "platform/app/app_extensions.h"

namespace kel::app {
namespace {

// The program's own options, in the order --help lists them.
struct BuiltIn {
  const char* name;
  const char* value;  // empty: a flag
  const char* help;
};
// The table feeds IsBuiltInOption and the help, but parsing does not read it: a new option also
// needs its branch in ParseOptions, or it is listed and then refused as unknown. A name handled
// there but absent here could be declared as a module's flag, which would never be reached.
constexpr BuiltIn kBuiltIns[] = {
    {"--headless", "", "run without a window: load the level, run the frames, print the log"},
    {"--scene", "FILE", "play one level on its own (without it the campaign plays; with no campaign, assets/levels/road.json)"},
    {"--save", "FILE", "the save file (default: $XDG_DATA_HOME/keldron/save.db)"},
    {"--cache", "DIR", "where built navigation meshes and compiled shaders are kept between runs (default: $XDG_CACHE_HOME/keldron)"},
    {"--seed", "N", "seed of the game's random numbers (default 1)"},
    {"--frames", "N",
     "frames a headless run lasts (default 600, or the replay's length); a window runs until it is closed unless "
     "given"},
    {"--dt", "SECONDS", "fixed frame time (headless default 1/60)"},
    {"--size", "WxH", "the window (the screen) in pixels (default 540x960, or the replay's)"},
    {"--replay", "FILE", "feed recorded input from FILE frame by frame (docs/replay-format.md)"},
    {"--record", "FILE", "write the run's input and frame times to FILE as a replay"},
    {"--screenshot", "FILE", "when the game ends, write its last drawn frame to FILE (PNG)"},
    {"--report", "PATH", "when the game ends, log where the object at PATH (\"Player\") stands"},
    {"--remote-config", "FILE",
     "take the remote configuration's values from FILE (JSON: key -> number or bool; docs/services.md)"},
    {"--fast-forward", "N",
     "in a window, run the first level's first N frames undrawn, as fast as they go (a late moment of a replay, at "
     "once)"},
    {"--trace", "", "log every signal fired, with its fields"},
    {"--components", "", "list every component type with its settings and defaults"},
    {"--help", "", "print this text (also -h)"},
    {"--version", "", "print the game's version"},
};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return ParseFloatText(text, out);
  } else {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // The whole text must be one number: "12" passes, "12x" stops short of the end, and an empty
    // or overflowing text gives an error code. from_chars takes no leading space or plus sign.
    return ec == std::errc() && ptr == end;
  }
}

}  // namespace

bool IsBuiltInOption(const std::string& name) {
  // The short form has no row in the table, so it is matched by hand.
  if (name == "-h") return true;
  for (const BuiltIn& b : kBuiltIns) {
    if (name == b.name) return true;
  }
  return false;
}

std::string CheckPositiveCount(const std::string& value) {
  int64_t n = 0;
  if (ParseNumber(value, n) && n >= 1) return {};
  // The reason starts with a verb because ParseOptions puts the option's name in front of it, as
  // in "--kill-at-frame needs a whole number".
  return "needs a whole number of 1 or more, not \"" + value + "\"";
}

int RunCommand(const AppExtensions& extensions, const AppOptions& options) {
  const auto it = extensions.Commands().find(options.command);
  return it == extensions.Commands().end() ? 1 : it->second.run(options.command_args);
}

namespace {

// A declared command and its files: the whole command line, or an error.
bool ParseCommand(const std::vector<std::string>& args, size_t at, AppOptions& out, std::string& error) {
  const std::string& flag = args[at];
  // The comma expression sets `error` and then yields false, a form used throughout the parsing.
  // For "--seed 3 --check a" the command stands at index 2, and the message names "--seed".
  if (at > 0) return error = flag + " comes alone, without \"" + args[0] + "\"", false;
  for (size_t i = at + 1; i < args.size(); ++i) {
    // The size test lets a lone "-" through as a file name; a longer argument that starts with a
    // dash is refused.
    if (args[i].size() > 1 && args[i][0] == '-')
      return error = flag + " takes only files, not \"" + args[i] + "\"", false;
    if (args[i].empty()) return error = flag + " takes file names, not an empty one", false;
    out.command_args.push_back(args[i]);
  }
  if (out.command_args.empty()) return error = flag + " needs at least one file", false;
  // Set last, so a refused line leaves the command's name as it was even when some files were
  // already collected.
  out.command = flag;
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, const AppExtensions& extensions, AppOptions& out,
                  std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` onto the value, so the loop's own increment then steps past it. A following
    // argument that starts with "--" counts as a missing value, but "-5" or an empty string is
    // handed over, so refusing those is up to each branch.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (extensions.Commands().count(a)) return ParseCommand(args, i, out, error);
    if (!out.command.empty()) return error = out.command + " comes alone, without \"" + a + "\"", false;
    if (a == "--headless") out.headless = true;
    else if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--version") out.version = true;
    else if (a == "--components") out.list_components = true;
    else if (a == "--trace") out.trace = true;
    else if (a == "--scene") {
      if (!value(out.scene)) return false;
      if (out.scene.empty()) return error = "--scene needs a file name, not an empty one", false;
    } else if (a == "--save") {
      if (!value(out.save)) return false;
      if (out.save.empty()) return error = "--save needs a file name, not an empty one", false;
    } else if (a == "--cache") {
      if (!value(out.cache)) return false;
      if (out.cache.empty()) return error = "--cache needs a folder name, not an empty one", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The seed is unsigned, so "-1" already fails to parse and no range test is needed.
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
      // Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for
      // the height, which does not parse. The locals keep `out` unchanged until both sides have
      // passed.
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
    } else if (a == "--fast-forward") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.fast_forward) || out.fast_forward < 0)
        return error = "--fast-forward needs a whole number of 0 or more, not \"" + v + "\"", false;
    } else if (a == "--dt") {
      if (!value(v)) return false;
      float dt = 0;
      // The isfinite test is there for a NaN, which would slip past both range tests because
      // comparing it gives false.
      if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f)
        return error = "--dt needs seconds above 0 and at most 1, not \"" + v + "\"", false;
      out.dt = dt;
    } else if (extensions.Flags().count(a)) {
      out.flags.insert(a);
    } else if (const auto declared = extensions.Values().find(a); declared != extensions.Values().end()) {
      if (!value(v)) return false;
      if (declared->second.check) {
        const std::string why = declared->second.check(v);
        if (!why.empty()) return error = a + " " + why, false;
      }
      // A repeated option overwrites its earlier value, so the last one given counts.
      out.values[a] = v;
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  return true;
}

namespace {

constexpr size_t kHelpWidth = 100;     // the text is wrapped to this many columns
constexpr size_t kMaxTextColumn = 32;  // a longer option name pushes its own text along

// "  --name VALUE", then the help from the texts' column (two spaces after the name at least),
// wrapped at word breaks; the following lines start at the column.
void AddOption(std::string& out, const std::string& name, const std::string& help, size_t column) {
  std::string line = "  " + name;
  // Pads to the column when at least two spaces fit: with a column of 24, "  --seed N" is 10
  // characters long and gets 14 spaces. A longer name gets just two, and its text starts further
  // right.
  line += line.size() + 2 <= column ? std::string(column - line.size(), ' ') : std::string(2, ' ');
  const size_t indent = std::min(line.size(), column);
  // Leaves at least 40 columns for the text. Usage caps the column at 32, and 32 + 40 is below
  // 100, so its lines wrap at 100.
  const size_t width = std::max<size_t>(kHelpWidth, indent + 40);
  bool first_word = true;
  for (size_t at = 0; at < help.size();) {
    const size_t space = help.find(' ', at);
    const std::string word = help.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? help.size() : space + 1;
    if (word.empty()) continue;
    // The first word stays on the name's line whatever its length; a later word wider than the
    // line gets a line of its own, unbroken.
    if (!first_word && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = std::string(indent, ' ') + word;
    } else {
      line += (first_word ? "" : " ") + word;
    }
    first_word = false;
  }
  if (first_word) line.erase(line.find_last_not_of(' ') + 1);  // no text: no trailing spaces
  out += line + "\n";
}

std::string Named(const std::string& name, const std::string& value) {
  return value.empty() ? name : name + " " + value;
}

}  // namespace

std::string Usage(const AppExtensions& extensions) {
  struct Line {
    std::string name;
    std::string help;
  };
  std::vector<Line> lines;
  // Built-in options keep the table's order; the declared ones follow by kind, each kind in its
  // map's name order.
  for (const BuiltIn& b : kBuiltIns) lines.push_back({Named(b.name, b.value), b.help});
  for (const auto& [flag, command] : extensions.Commands()) lines.push_back({Named(flag, command.args), command.help});
  for (const auto& [flag, declared] : extensions.Flags()) lines.push_back({flag, declared.help});
  for (const auto& [option, declared] : extensions.Values()) lines.push_back({Named(option, declared.name), declared.help});
  size_t column = 0;
  // Counts two spaces before the name and two after it: "--remote-config FILE" has 20 characters
  // and asks for column 24. The cap below stops one long declared name from pushing every text to
  // the right.
  for (const Line& l : lines) column = std::max(column, 2 + l.name.size() + 2);
  column = std::min(column, kMaxTextColumn);

  std::string s =
      "usage: keldron [--headless] [--scene FILE] [--save FILE] [--cache DIR] [--seed N] [--frames N] [--dt SECONDS]\n"
      "               [--size WxH] [--replay FILE] [--record FILE] [--screenshot FILE] [--report PATH]\n"
      "               [--remote-config FILE] [--trace] [--components] [--help] [--version]\n";
  // Each command gets a synopsis line of its own, as it cannot be combined with the options above.
  for (const auto& [flag, command] : extensions.Commands()) s += "       keldron " + Named(flag, command.args) + "\n";
  s += "\n";
  for (const Line& l : lines) AddOption(s, l.name, l.help, column);
  return s;
}

}  // namespace kel::app
