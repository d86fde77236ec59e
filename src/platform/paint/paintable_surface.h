#pragma once
// A mesh with a paint texture. Each texel knows the object-space point of the surface it covers
// (found once, by rasterising the mesh's triangles in texture space); stamps find the texels near
// them through a grid of texel buckets, so a stamp costs in proportion to the texels it reaches.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

class ChangeCounter;
class PaintWorld;
struct PaintStamp;

/// A mesh (the object's MeshHolder, with texture coordinates) with a paint texture of
/// width x height texels, RGBA8. Texel (x, y) covers texture coordinates
/// ((x + 0.5) / width, (y + 0.5) / height); row 0 is v = 0.
class PaintableSurface : public Component {
 public:
  static constexpr int32_t kMaxSize = 4096;

  int32_t width = 256;
  int32_t height = 256;
  /// The texture's first state, and the reference the change counters compare against.
  Color color{1.0f, 1.0f, 1.0f, 1.0f};

  PaintableSurface();
  ~PaintableSurface() override;

  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  /// The current texel as floats 0..1 (all zero outside the texture).
  Color Texel(int32_t x, int32_t y) const;
  /// The current texel as RGBA8, red in the lowest byte (0 outside the texture).
  uint32_t TexelRGBA8(int32_t x, int32_t y) const;
  /// The reference state as RGBA8, red in the lowest byte.
  uint32_t ReferenceRGBA8() const;
  /// The whole texture, width * height texels of RGBA8 (4 bytes each, r g b a), row by row.
  const uint8_t* Pixels() const;

  /// Texels changed by stamps since the last call, as the half-open rectangle [x0, x1) x [y0, y1)
  /// (for partial uploads). False, leaving the arguments alone, when nothing changed.
  bool TakeDirtyRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
  /// World-space point of a texel centre on the mesh (false if the texel covers no triangle).
  bool TexelPoint(int32_t x, int32_t y, Vec3& world_point) const;
  /// World-space point and unit normal of a texel centre (false if it covers no triangle).
  bool TexelPoint(int32_t x, int32_t y, Vec3& world_point, Vec3& world_normal) const;
  /// Number of texels that cover a triangle (only those can be painted).
  int32_t CoveredTexels() const;

  /// Builds the texture and the texel points now if not done yet. The settings and the mesh are
  /// read once, here; every stamp, texel read and counter builds it first. False when unusable.
  bool Build();
  bool IsBuilt() const { return _built; }
  /// World bounds of the mesh where the surface stands now (false before a usable build).
  bool WorldBounds(Vec3& min, Vec3& max) const;

  /// Paints one stamp (world-space sphere) into this surface; the paint sphere calls it.
  /// Returns the number of texels whose value changed (or would change, for a preview).
  int32_t Paint(const PaintStamp& stamp);

  bool CheckSettings(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
  void FirstTick() override;

 private:
  friend class ChangeCounter;
  friend class PaintWorld;
  struct Texels;  // the texture, texel points and their buckets

  void AddCounter(ChangeCounter& counter);
  void RemoveCounter(ChangeCounter& counter);
  int32_t CountAbove(int32_t level) const;
  const uint8_t* PixelAt(int32_t x, int32_t y) const;

  std::unique_ptr<Texels> _t;
  std::vector<ChangeCounter*> _counters;
  PaintWorld* _world = nullptr;  // set while registered (shown)
  int32_t _world_slot = -1;
  bool _built = false;
  bool _build_failed = false;
  int32_t _dirty_x0 = 0, _dirty_y0 = 0, _dirty_x1 = 0, _dirty_y1 = 0;
  bool _dirty = false;
};

}  // namespace kel
