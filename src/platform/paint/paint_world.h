#pragma once
// The scene's index of shown paintable surfaces: a hashed grid of their world bounds, so a stamp
// visits only the surfaces near it.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene.h"

namespace kel {

class PaintableSurface;
struct PaintStamp;

class PaintWorld : public SceneSystem {
 public:
  /// Side of one grid cell, in world units.
  static constexpr float kCellSize = 4.0f;
  /// A surface whose bounds span more cells than this is kept in a short list tested by every stamp.
  static constexpr int64_t kMaxCellsPerSurface = 64;

  explicit PaintWorld(Scene& scene) : _scene(&scene) {}

  /// A surface was shown (the surface calls these itself).
  void Add(PaintableSurface& surface);
  void Remove(PaintableSurface& surface);
  /// The surface's bounds changed (its texture was built); it is filed again before the next stamp.
  void Moved(PaintableSurface& surface);

  /// Paints the stamp into every registered surface it reaches; the number of texels changed.
  int32_t Stamp(const PaintStamp& stamp);
  /// Surfaces whose world bounds meet the sphere, in no particular order (refreshes moved ones).
  void Near(const Vec3& center, float radius, std::vector<PaintableSurface*>& out);
  size_t SurfaceCount() const { return _live; }

 private:
  struct Entry {
    PaintableSurface* surface = nullptr;
    uint64_t version = 0;
    Vec3 lo{0.0f}, hi{0.0f};
    bool has_bounds = false;
    bool oversized = false;
    bool stale = true;
    int32_t cell_lo[3] = {0, 0, 0};
    int32_t cell_hi[3] = {-1, -1, -1};
    uint32_t mark = 0;
  };

  void Refresh();
  void File(int32_t slot);
  void Unfile(int32_t slot);
  static uint64_t Key(int32_t x, int32_t y, int32_t z);
  static int32_t CellOf(float v);

  Scene* _scene;
  std::vector<Entry> _entries;
  std::vector<int32_t> _free;
  std::vector<int32_t> _stale;
  std::vector<int32_t> _oversized;
  std::unordered_map<uint64_t, std::vector<int32_t>> _cells;
  std::vector<PaintableSurface*> _near;  // scratch of Stamp
  size_t _live = 0;
  uint64_t _seen_version = 0;
  uint32_t _mark = 0;
};

}  // namespace kel
