#pragma once
// The program: the command line, the save, the level's rounds and their frames. A native run
// drives the frames in a loop (RunApp); a browser page calls Step once per animation frame.

#include <memory>

namespace kel {

class AppExtensions;
class KeyValueStore;
class Scene;
struct AppOptions;

/// The program: parses the command line (the program's own options and those `extensions`
/// declares), loads the level and runs it, calling the extensions' lists at each stage. Returns
/// the exit code.
int RunApp(int argc, char** argv, const AppExtensions& extensions);

/// One run of the program, frame by frame: the same start, frames and end whoever calls them.
class AppRun {
 public:
  /// Parses the command line and opens the save; the run keeps its own copy of `extensions`.
  /// Null when the program is already over (help, a command, nonsense on the command line, a save
  /// that cannot be had), with the exit code in `code`.
  static std::unique_ptr<AppRun> Start(int argc, char** argv, const AppExtensions& extensions, int& code);
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  /// Runs one frame, loading the level (and opening the window) before the first one and
  /// starting the next round when round hooks ask for one. False once the program is over:
  /// Finish then gives the exit code.
  bool Step();
  /// Commits and closes the save; the program's exit code. Call once Step has returned false.
  int Finish();

  /// Whether a frame that ends early sleeps to keep to about 60 frames a second (a native window
  /// without a working vsync); a browser's animation frames pace themselves.
  void SetPaced(bool paced) { _paced = paced; }
  /// The scene of the round being played; null between rounds.
  Scene* CurrentScene() const;
  /// The save.
  KeyValueStore& Store() const;
  /// What the command line asked for.
  const AppOptions& Options() const;
  /// Frames run in the current round.
  int Frame() const;

 private:
  struct State;
  explicit AppRun(std::unique_ptr<State> state);
  bool BeginRound();
  bool RunFrame();
  void EndRound();

  std::unique_ptr<State> _s;
  bool _paced = true;
};

}  // namespace kel
