#pragma once
// Quads and lines gathered over a pass and drawn in as few calls as the textures allow: the
// interface, particles, world labels and debug lines all go through here.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/math/math.h"

namespace kel {

class GlProgram;

/// How a sprite's fragment is shaped.
enum class SpriteMode : uint8_t {
  rect = 0,    // texture times colour, in a rectangle with rounded corners (or a ring)
  text = 1,    // a distance-atlas glyph
  circle = 2,  // a soft round dot (particles)
  line = 3,    // flat colour
};

class SpriteBatch {
 public:
  struct Vertex {
    Vec3 position;
    Vec2 uv;
    glm::vec4 color;
    glm::vec4 shape;  // local position in pixels from the centre, half size in pixels
    glm::vec4 extra;  // corner radius, mode, edge (text) or ring width (rect), 1 when untextured
  };

  SpriteBatch() = default;
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  bool Init(std::string& error);
  void Begin();
  /// A quad given by four corners (bottom left, bottom right, top right, top left). `texture` 0
  /// samples nothing (plain colour); such sprites never split a draw.
  void Quad(uint32_t texture, const Vec3 corners[4], Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
            Vec2 half_size, float radius, SpriteMode mode, float edge);
  /// A screen rectangle (pixels) with rounded corners; `ring` > 0 draws only a ring that wide.
  void Rect(uint32_t texture, Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, const glm::vec4& color, float radius,
            float ring = 0.0f);
  void Line(const Vec3& a, const Vec3& b, const glm::vec4& color);
  /// Draws everything gathered, with `view_proj`; `depth_test` keeps sprites behind the scene hidden.
  void Flush(const glm::mat4& view_proj, bool depth_test);
  bool Empty() const { return _vertices.empty(); }

 private:
  struct Command {
    uint32_t texture;
    bool lines;
    int32_t first, count;
  };
  void Add(uint32_t texture, bool lines, const Vertex* v, int n);

  GlProgram* _program = nullptr;
  uint32_t _vao = 0, _vbo = 0;
  size_t _capacity = 0;
  std::vector<Vertex> _vertices;
  std::vector<Command> _commands;
};

}  // namespace kel
