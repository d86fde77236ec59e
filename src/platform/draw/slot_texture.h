#pragma once
// A texture of a few texels per slot (the merged meshes' placements and colours), four 32-bit
// numbers a texel, sent to the GPU in pieces: only the slots whose texels changed since the last
// upload, in runs.

#include <cstdint>
#include <vector>

#include <glm/ext/vector_uint4.hpp>
#include <glm/vec4.hpp>

namespace kel {

class SlotTexture {
 public:
  /// Slots in one row of the texture.
  static constexpr int32_t kSlotsPerRow = 256;

  /// What the texels hold: floats (RGBA32F) or unsigned integers (RGBA32UI).
  enum class Kind : uint8_t { floats, integers };

  SlotTexture(int32_t texels_per_slot, Kind kind) : _texels(texels_per_slot), _kind(kind) {}
  ~SlotTexture();
  SlotTexture(const SlotTexture&) = delete;
  SlotTexture& operator=(const SlotTexture&) = delete;

  /// Makes the texture; needs a current GL ES 3.0 context.
  void Init();
  /// Makes room for `slots` slots (new ones hold zeros).
  void Grow(size_t slots);
  /// Sets a slot's texels (texels_per_slot of them); it goes up with the next upload only when
  /// they differ from what it held.
  void Set(int32_t slot, const glm::vec4* texels) { Set(slot, reinterpret_cast<const glm::uvec4*>(texels)); }
  void Set(int32_t slot, const glm::uvec4* texels);
  /// Binds the texture on unit `unit` and sends the changed slots (every slot when it grew).
  void Upload(uint32_t unit);

 private:
  int32_t _texels;
  Kind _kind;
  std::vector<glm::uvec4> _data;
  std::vector<uint8_t> _dirty;  // per slot: listed in _changed
  std::vector<int32_t> _changed;
  int32_t _gpu_rows = 0;  // rows of the GPU's texture
  uint32_t _texture = 0;
};

}  // namespace kel
