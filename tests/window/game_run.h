#pragma once
// The game started as its own process for the window tests, and the few picture checks they make.

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

/// The shipped level `name` (such as "worker.json"), by its absolute path.
std::string Level(const std::string& name);

/// The game started in the background in `cwd` (the test's own folder when empty), its output
/// going to the file `log`; killed when still running as the object goes.
class Game {
 public:
  Game(const std::vector<std::string>& args, const std::string& log, const std::string& cwd = "");
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  /// The exit code, or -1 when it did not end within `seconds` (or died of a signal).
  int Wait(double seconds);
  /// Everything the game wrote so far.
  std::string Output() const;

 private:
  std::string _log;
  pid_t _pid = -1;
  bool _done = false;
};

/// A picture read from a PNG, RGBA, top row first.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  /// The pixel at (x, y) from the top left.
  const unsigned char* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

/// Reads the PNG at `path`; false when it is missing or unreadable.
bool LoadPng(const std::string& path, Image& out);
/// How far a region's mean colour is from `rgb` (0..255, the largest channel difference).
int Distance(const Image& img, int x0, int y0, int x1, int y1, const int rgb[3]);
/// The spread of brightness in a region: text and bars make it large, a plain background small.
int Spread(const Image& img, int x0, int y0, int x1, int y1);
/// The mean over a region of the largest channel difference between two pictures of one size.
double MeanDifference(const Image& a, const Image& b, int x0, int y0, int x1, int y1);
/// Reads "report: PATH at x y z" from a run's output; false when the line is missing.
bool ReportedPosition(const std::string& out, const std::string& path, float xyz[3]);
/// Waits up to `seconds` for the file at `path` to appear.
bool WaitForFile(const std::string& path, double seconds);

}  // namespace test
