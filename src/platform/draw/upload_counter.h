#pragma once
// Counts the bytes the renderer hands the GPU: buffer and texture data, not uniforms or state.

#include <cstdint>

namespace kel {

/// Bytes sent to the GPU since the renderer last reset the count (once a frame).
struct UploadCounter {
  static int64_t& Bytes();
};

}  // namespace kel
