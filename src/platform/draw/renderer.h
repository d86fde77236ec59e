#pragma once
// Draws a scene into the current GL ES 3.0 framebuffer: the meshes through the main camera, lit
// by the scene's sun with a shadow map, then particles, world labels and debug lines, then the
// interface in screen space.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace kel {

class Scene;
struct RendererParts;

/// What the last frame cost.
struct FrameStats {
  int32_t draw_calls = 0;
  int32_t meshes_drawn = 0;   // renderers inside the view
  int32_t meshes_culled = 0;  // renderers outside it
  int32_t meshes_new = 0;     // renderers drawn for the first time (their vertices went up)
  int64_t paint_upload_bytes = 0;
  int64_t upload_bytes = 0;  // every byte of buffer and texture data sent, paint included
  int64_t shadow_triangles = 0;  // drawn into the shadow map
  int64_t view_triangles = 0;    // drawn in the view (before back faces are skipped)
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Builds the shaders and buffers; needs a current GL ES 3.0 context. False with `error` set.
  /// Compiled programs are kept in `program_folder` for the next start (none when empty).
  bool Init(std::string& error, const std::string& program_folder = "");
  /// Draws the scene into the bound framebuffer of `size` pixels.
  void Draw(Scene& scene, Vec2 size);
  const FrameStats& Stats() const { return _stats; }
  /// The drawn frame as RGBA8 rows, top row first (as image files store them).
  std::vector<uint8_t> ReadPixels(Vec2 size) const;
  /// Writes the drawn frame to a PNG file; false with `error` set when it cannot.
  bool WritePng(const std::string& path, Vec2 size, std::string& error) const;

 private:
  // False when the scene has no camera (nothing but the interface is drawn).
  bool DrawMeshes(Scene& scene, Vec2 size);
  void DrawSky(Vec2 size);
  std::unique_ptr<RendererParts> _p;
  FrameStats _stats;
};

}  // namespace kel
