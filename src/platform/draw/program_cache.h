#pragma once
// Compiled shader programs kept between runs where the driver hands them out
// (glGetProgramBinary), so a start links them from the driver's own binary instead of compiling
// their sources. They live in the game's cache folder (DIR/programs of `--cache DIR`, by default
// $XDG_CACHE_HOME/keldron), never in the game's assets: they belong to one driver. A kept program
// that is damaged, of other sources or another driver, or that the driver refuses is compiled
// again and kept anew; the game never depends on the cache.

#include <cstdint>
#include <string>

namespace kel {

class ProgramCache {
 public:
  /// What one start made of the cache.
  struct Counts {
    int loaded = 0;    // linked from a kept binary
    int compiled = 0;  // compiled from sources (none kept, or not usable)
    int refused = 0;   // kept binaries found unusable (damaged, or refused by the driver)
    int stored = 0;    // binaries kept for next time
  };

  /// A cache in `folder` (empty: keeps nothing). Needs a current GL ES 3.0 context, whose
  /// driver it names in its keys; keeps nothing where the driver has no binary format.
  explicit ProgramCache(std::string folder);

  /// Links `program` (made, nothing attached) from the binary kept for these sources; false
  /// when there is none or it cannot be used (the caller then compiles them into a new program).
  bool Load(uint32_t program, const char* vertex, const char* fragment);
  /// Keeps the binary of `program`, linked from these sources, for the next start.
  void Store(uint32_t program, const char* vertex, const char* fragment);
  /// Counts a program compiled from sources.
  void Compiled() { ++_counts.compiled; }

  bool Enabled() const { return _enabled; }
  const Counts& counts() const { return _counts; }
  const std::string& Folder() const { return _folder; }

 private:
  uint64_t KeyOf(const char* vertex, const char* fragment) const;
  std::string PathOf(uint64_t key) const;

  std::string _folder;
  std::string _driver;  // vendor, renderer and version, in every key
  bool _enabled = false;
  bool _warned_write = false;
  Counts _counts;
};

}  // namespace kel
