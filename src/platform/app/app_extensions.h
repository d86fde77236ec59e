#pragma once
// What the composition root adds to the program: developer flags, options with a value and
// commands for the command line, and calls at the stages of a run. The program's main builds one
// object, hands it to each module's installer and then to the app:
//
//   kel::AppExtensions app;
//   devtools::Install(app);  // --autopaint, --phone
//   harness::Install(app);   // the scripted players, --check, --digest, ...
//   return kel::RunApp(argc, argv, app);
//
// An installer declares its options and appends its calls to the named lists:
//
//   void Install(kel::AppExtensions& app) {
//     app.DeclareFlag("--digest", "print one hash of ...");
//     app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) { ... });
//   }
//
// Nothing here is process-wide: two objects know nothing of each other, so a test builds its own.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/source_place.h"

namespace kel {

struct AppOptions;
class KeyValueStore;
class Scene;

/// The program's extension points, filled by installers and read by RunApp.
class AppExtensions {
 public:
  /// Returns why a value is refused (empty: accepted).
  using ValueCheck = std::function<std::string(const std::string&)>;
  /// Runs a command on its files; what it returns is the program's exit code.
  using CommandRun = std::function<int(const std::vector<std::string>&)>;

  /// A flag without a value ("--autopaint").
  struct Flag {
    std::string help;
    std::string where;  // "src/devtools/autopaint.cpp:130"
  };
  /// An option that takes one value ("--kill-at-frame N").
  struct Value {
    std::string name;  // what the value is called in the help ("N")
    std::string help;
    ValueCheck check;  // may be empty: every value is accepted
    std::string where;
  };
  /// A command that runs instead of the game ("--check FILE...").
  struct Command {
    std::string args;  // how its files read in the help ("FILE...")
    std::string help;
    CommandRun run;
    std::string where;
  };

  /// Declares a developer flag without a value, such as "--autopaint", with its help line.
  /// Throws RegistrationError (platform/scene/registry.h) when the name does not begin with "--",
  /// is one of the program's own options, or is declared already (naming both places).
  void DeclareFlag(const std::string& flag, const std::string& help, SourcePlace where = SourcePlace::Current());
  /// Declares a developer option that takes one value, such as "--kill-at-frame N"; `value` names
  /// the value in the help line. `check` returns why a value is refused, so nonsense stops the
  /// program before the level loads. Throws as DeclareFlag does.
  void DeclareValue(const std::string& option, const std::string& value, const std::string& help,
                    ValueCheck check = nullptr, SourcePlace where = SourcePlace::Current());
  /// Declares a command that runs instead of the game and takes the rest of the command line as
  /// its files ("--check FILE..."), with how its arguments read ("FILE...") and its help line.
  /// A command comes alone: no other option goes with it, and it needs at least one file. Throws
  /// as DeclareFlag does.
  void DeclareCommand(const std::string& flag, const std::string& args, const std::string& help, CommandRun run,
                      SourcePlace where = SourcePlace::Current());

  /// The declared flags, values and commands by name (in name order).
  const std::map<std::string, Flag>& Flags() const { return _flags; }
  const std::map<std::string, Value>& Values() const { return _values; }
  const std::map<std::string, Command>& Commands() const { return _commands; }

  /// Run once the command line is read, before anything loads: a module fills in what its own
  /// options imply (a run's length).
  std::vector<std::function<void(AppOptions&)>> on_options;
  /// Run after the scene has loaded and begun, before the first frame: the place to add a scene
  /// system that a flag asks for. The run ends early once the scene's StopRequested() is set.
  std::vector<std::function<void(Scene&, const AppOptions&)>> on_start;
  /// Run after every frame of the run, once the frame's save is committed.
  std::vector<std::function<void(Scene&, const AppOptions&)>> on_frame;
  /// Run once the run is over (after its closing line), before the scene ends; one returning
  /// false makes the run fail (exit code 1), for a call that found the run did not do what was
  /// asked. Every one runs, in order, whatever the others return.
  std::vector<std::function<bool(Scene&, const AppOptions&)>> on_end;
  /// Run after a level has ended and its save is committed, when the run has not failed and its
  /// window was not closed; any one returning true plays a level again (options.scene: the same
  /// one unless a call changed it), on the same save and in the same window, with the options as
  /// the calls left them (a soak test's rounds, the campaign's next road). Every one is asked, so
  /// all see the round's end.
  std::vector<std::function<bool(KeyValueStore&, AppOptions&)>> on_round;
  /// Run once the save is open, before the first level loads: a module that picks the level from
  /// the save (the campaign's place in it) sets options.scene. One returning false stops the
  /// program with exit code 1, the call having said why.
  std::vector<std::function<bool(KeyValueStore&, AppOptions&)>> on_save_open;
  /// Run for each level's scene before the level loads into it (before any wake): the place for a
  /// scene system the level's components read as they start.
  std::vector<std::function<void(Scene&, const AppOptions&)>> on_scene;

 private:
  // Throws when `name` cannot be declared (see DeclareFlag).
  void CheckFree(const std::string& name, const std::string& where) const;

  std::map<std::string, Flag> _flags;
  std::map<std::string, Value> _values;
  std::map<std::string, Command> _commands;
};

}  // namespace kel
