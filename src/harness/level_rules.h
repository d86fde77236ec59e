#pragma once
// What the level checker looks for in a loaded level that has not run: each rule finds a fault
// that loading lets through and that would break play, and places it in the level file.

#include <string>
#include <vector>

#include "platform/content/source_map.h"
#include "platform/math/math.h"
#include "platform/scene/load_error.h"
#include "platform/scene/scene.h"

class MainInstaller;

class LevelRules {
 public:
  /// Checks `scene`, just loaded from `file`, which `sources` maps; problems are appended to
  /// `out`, each with its place in `file`.
  LevelRules(kel::Scene& scene, const kel::SourceMap& sources, const std::string& file, std::vector<kel::LoadError>& out);

  /// Every rule, in the order docs/levels.md lists them.
  void CheckAll();
  /// The scene's single instances (storage, painter, repair level, display, input, main, the two
  /// pools): one the level's components need and the composition root does not offer, or one in
  /// the level that the root does not offer.
  void CheckSingletons();
  /// Unions with no block that their wake would collect.
  void CheckUnions();
  /// Dirt counters that can never complete: nothing to count, or a target above the texel count.
  void CheckDirtCounters();
  /// Save names of shop stations and unlock holders used twice, or clashing with the game's keys.
  void CheckSaveNames();
  /// Blocks the worker, and points the bots, cannot reach on the navigation mesh.
  void CheckReach();

 private:
  void Add(const std::string& pointer, const std::string& message);
  void CheckFromBot(const kel::Component& bot);

  kel::Scene& _scene;
  const kel::SourceMap& _sources;
  const std::string _file;
  std::vector<kel::LoadError>& _out;
  std::vector<kel::Component*> _all;  // every component of the level, hidden ones too, in file order
};
