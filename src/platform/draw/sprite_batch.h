#pragma once
// Quads and lines gathered over a pass and drawn in as few calls as the textures allow: the
// interface, particles, world labels and debug lines all go through here. Each of the frame's
// layers keeps its own vertex buffer, and only the vertices that differ from the last frame's go
// up: an interface that stands still sends nothing.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/math/math.h"

namespace kel {

class GlProgram;
class ProgramCache;

/// The frame's sprite passes, each with a buffer of its own.
enum class SpriteLayer : uint8_t {
  world = 0,         // particles and debug lines, behind the scene where it hides them
  world_on_top = 1,  // world labels
  interface = 2,     // the interface, in screen space
};

/// How a sprite's fragment is shaped.
enum class SpriteMode : uint8_t {
  rect = 0,    // texture times colour, in a rectangle with rounded corners (or a ring)
  text = 1,    // a distance-atlas glyph
  circle = 2,  // a soft round dot (particles)
  line = 3,    // flat colour
};

class SpriteBatch {
 public:
  /// One corner: 48 bytes, four a quad (drawn by index).
  struct Vertex {
    Vec3 position;
    uint16_t uv[2];    // fractions of 65535
    uint8_t color[4];  // fractions of 255
    glm::vec4 shape;   // local position in pixels from the centre, half size in pixels
    float radius;      // corner radius (rect)
    float edge;        // edge (text) or ring width (rect)
    uint8_t mode;      // a SpriteMode
    uint8_t untextured;
    uint8_t unused[2];
  };

  SpriteBatch() = default;
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  /// Builds the sprite program (through `cache` when given) and the layers' buffers.
  bool Init(std::string& error, ProgramCache* cache = nullptr);
  void Begin();
  /// A quad given by four corners (bottom left, bottom right, top right, top left). `texture` 0
  /// samples nothing (plain colour); such sprites never split a draw.
  void Quad(uint32_t texture, const Vec3 corners[4], Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
            Vec2 half_size, float radius, SpriteMode mode, float edge);
  /// A screen rectangle (pixels) with rounded corners; `ring` > 0 draws only a ring that wide.
  void Rect(uint32_t texture, Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, const glm::vec4& color, float radius,
            float ring = 0.0f);
  void Line(const Vec3& a, const Vec3& b, const glm::vec4& color);
  /// Draws everything gathered into `layer`, with `view_proj`; `depth_test` keeps sprites behind
  /// the scene hidden.
  void Flush(SpriteLayer layer, const glm::mat4& view_proj, bool depth_test);
  bool Empty() const { return _vertices.empty(); }

 private:
  struct Command {
    uint32_t texture;
    bool lines;
    int32_t first, count;
  };
  void Add(uint32_t texture, bool lines, const Vertex* v, int n);
  void Corners(Vertex* out, const Vec3 corners[4], Vec2 uv_min, Vec2 uv_max, const glm::vec4& color, Vec2 half_size,
               float radius, SpriteMode mode, float edge, bool untextured) const;
  // The index buffer every layer's quads share: 0 1 2 0 2 3 for each run of four vertices.
  void QuadIndices(size_t quads);

  // What one layer's buffer holds on the GPU.
  struct Buffer {
    uint32_t vao = 0, vbo = 0;
    size_t capacity = 0;  // in vertices
    std::vector<Vertex> held;
  };
  void Send(Buffer& b);

  GlProgram* _program = nullptr;
  Buffer _layers[3];
  uint32_t _quad_ibo = 0;
  size_t _quad_capacity = 0;
  std::vector<Vertex> _vertices;
  std::vector<Command> _commands;
};

}  // namespace kel
