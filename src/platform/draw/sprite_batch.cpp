/*
 * Turns quads and lines into one vertex list plus a list of draws, then sends and draws both for a
 * chosen layer. Init comes first; Quad, Rect and Line shape their vertices through Corners and
 * append them through Add, which merges neighbours into one draw. Flush makes sure the shared quad
 * indices reach far enough, lets Send update the layer's buffer, issues the draws in the order
 * gathered and empties both lists for the next layer.
 */
#include "platform/draw/sprite_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/draw/gl_program.h"
#include "platform/draw/upload_counter.h"

namespace kel {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec2 a_radius_edge;
layout(location = 5) in vec2 a_mode;  // mode, 1 when untextured
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_extra;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_extra = vec4(a_radius_edge.x, a_mode.x, a_radius_edge.y, a_mode.y);
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

// Mode 0 finds d, the signed distance in pixels to the rounded outline, negative inside, and fades
// over one pixel: with half size 50 by 20 and radius 8, the point (50, 0) gives q = (8, -12), d =
// 0 and half coverage. A ring of width 2 fades again around d = -2, leaving the middle clear. Mode
// 1 cuts the sampled distance at the edge value, softened by its change per pixel; mode 2 fades
// from 0.45 of the radius outwards; mode 3 passes the colour through.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_extra;
out vec4 o_color;
void main() {
  int mode = int(v_extra.y + 0.5);
  vec4 c = v_color;
  if (mode == 0) {
    float r = min(v_extra.x, min(v_shape.z, v_shape.w));
    vec2 q = abs(v_shape.xy) - v_shape.zw + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (v_extra.z > 0.0) a *= clamp(0.5 + d + v_extra.z, 0.0, 1.0);
    if (v_extra.w < 0.5) c *= texture(u_tex, v_uv);
    c.a *= a;
  } else if (mode == 1) {
    float dist = texture(u_tex, v_uv).r;
    float w = max(fwidth(dist), 0.01);
    c.a *= smoothstep(v_extra.z - w, v_extra.z + w, dist);
  } else if (mode == 2) {
    float r = length(v_shape.xy / max(v_shape.zw, vec2(1e-5)));
    c.a *= 1.0 - smoothstep(0.45, 1.0, r);
  }
  if (c.a <= 0.002) discard;
  o_color = c;
}
)";

// Send compares vertices as raw bytes, which works because the fields fill all 48 with no padding
// between them.
static_assert(sizeof(SpriteBatch::Vertex) == 48, "the vertex layout the attributes describe");

}  // namespace

SpriteBatch::~SpriteBatch() {
  delete _program;
  for (Buffer& b : _layers) {
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
  }
  if (_quad_ibo) glDeleteBuffers(1, &_quad_ibo);
}

bool SpriteBatch::Init(std::string& error, ProgramCache* cache) {
  _program = new GlProgram();
  if (!_program->Build(kVertex, kFragment, error, cache)) return false;
  glGenBuffers(1, &_quad_ibo);
  for (Buffer& b : _layers) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    // The vertex array remembers this binding, so each layer draws with the shared indices without
    // binding them again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quad_ibo);
    const GLsizei stride = sizeof(Vertex);
    const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, at(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, radius)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(Vertex, mode)));
  }
  glBindVertexArray(0);
  return true;
}

void SpriteBatch::Begin() {
  _vertices.clear();
  _commands.clear();
}

void SpriteBatch::Add(uint32_t texture, bool lines, const Vertex* v, int n) {
  // Quads start on a multiple of four vertices (the shared index pattern): after lines, the gap
  // is filled with copies that no draw uses.
  if (!lines)
    while (_vertices.size() % 4) _vertices.push_back(_vertices.back());
  // Untextured sprites (texture 0) sample nothing, so they join the draw at hand whatever its
  // texture; a draw so far untextured takes the first texture that comes.
  Command* last = _commands.empty() ? nullptr : &_commands.back();
  // Only the latest draw may be joined, since blending depends on order. Quads with textures 5, 0,
  // 5, 7 give two draws: the first three under 5, then 7.
  if (last && last->lines == lines && (!texture || !last->texture || last->texture == texture)) {
    if (!last->texture) last->texture = texture;
  } else {
    _commands.push_back({texture, lines, static_cast<int32_t>(_vertices.size()), 0});
  }
  _vertices.insert(_vertices.end(), v, v + n);
  _commands.back().count += n;
}

void SpriteBatch::Corners(Vertex* out, const Vec3 corners[4], Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
                          Vec2 half_size, float radius, SpriteMode mode, float edge, bool untextured) const {
  const Vec2 local[4] = {{-half_size.x, -half_size.y}, {half_size.x, -half_size.y}, {half_size.x, half_size.y},
                         {-half_size.x, half_size.y}};
  const Vec2 uv[4] = {uv_min, {uv_max.x, uv_min.y}, uv_max, {uv_min.x, uv_max.y}};
  // Values outside 0 to 1 are clamped, so a uv cannot repeat a texture and a colour cannot exceed
  // full brightness; 0.5 becomes 32768 here and 128 below.
  const auto unit16 = [](float f) { return static_cast<uint16_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 65535.0f)); };
  const auto unit8 = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  for (int i = 0; i < 4; ++i) {
    Vertex& v = out[i];
    v.position = corners[i];
    v.uv[0] = unit16(uv[i].x);
    v.uv[1] = unit16(uv[i].y);
    for (int c = 0; c < 4; ++c) v.color[c] = unit8(color[c]);
    v.shape = glm::vec4(local[i], half_size);
    v.radius = radius;
    v.edge = edge;
    v.mode = static_cast<uint8_t>(mode);
    v.untextured = untextured ? 1 : 0;
    // Cleared because the callers' vertices start uninitialised, and stray bytes would make Send
    // see a change.
    v.unused[0] = v.unused[1] = 0;
  }
}

void SpriteBatch::Quad(uint32_t texture, const Vec3 corners[4], Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
                       Vec2 half_size, float radius, SpriteMode mode, float edge) {
  Vertex v[4];
  Corners(v, corners, uv_min, uv_max, color, half_size, radius, mode, edge, texture == 0);
  Add(texture, false, v, 4);
}

void SpriteBatch::Rect(uint32_t texture, Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
                       float radius, float ring) {
  const Vec3 corners[4] = {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}};
  Quad(texture, corners, uv_min, uv_max, color, (max - min) * 0.5f, radius, SpriteMode::rect, ring);
}

void SpriteBatch::Line(const Vec3& a, const Vec3& b, const glm::vec4& color) {
  // Corners fills four vertices, but only the first two, a and b, are added.
  const Vec3 ends[4] = {a, b, b, a};
  Vertex v[4];
  Corners(v, ends, Vec2(0.0f), Vec2(0.0f), color, Vec2(0.0f), 0.0f, SpriteMode::line, 0.0f, false);
  for (Vertex& e : v) e.shape = glm::vec4(0.0f);
  Add(0, true, v, 2);
}

// If only vertices 40 to 43 of 100 changed, first stops at 40 and end at 44, so 4 vertices or 192
// bytes go up. A list longer than the last one goes up from its first difference to its end; one
// beyond the capacity gets a new store of twice its size, which starts without the old contents,
// so everything goes up.
void SpriteBatch::Send(Buffer& b) {
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  const size_t n = _vertices.size();
  size_t first = 0, end = n;
  if (n > b.capacity) {
    b.capacity = n * 2;
    b.held.reserve(b.capacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  } else {
    // Only the vertices between the first and the last that differ from what the buffer holds.
    const size_t common = std::min(n, b.held.size());
    while (first < common && std::memcmp(&_vertices[first], &b.held[first], sizeof(Vertex)) == 0) ++first;
    if (n <= b.held.size()) {
      while (end > first && std::memcmp(&_vertices[end - 1], &b.held[end - 1], sizeof(Vertex)) == 0) --end;
    }
  }
  if (end > first) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Vertex)),
                    static_cast<GLsizeiptr>((end - first) * sizeof(Vertex)), _vertices.data() + first);
    UploadCounter::Bytes() += static_cast<int64_t>((end - first) * sizeof(Vertex));
  }
  // Must mirror the buffer's first n vertices, or the next comparison could skip data that the GPU
  // lacks.
  b.held.assign(_vertices.begin(), _vertices.end());
}

// Reallocation keeps the buffer's name, so the vertex arrays of all layers see the new indices. A
// need for 300 quads makes room for 600; quad 2 gets 8 9 10 8 10 11.
void SpriteBatch::QuadIndices(size_t quads) {
  if (quads <= _quad_capacity) return;
  _quad_capacity = std::max<size_t>(quads * 2, 256);
  std::vector<uint32_t> indices(_quad_capacity * 6);
  for (size_t q = 0; q < _quad_capacity; ++q) {
    const auto v = static_cast<uint32_t>(q * 4);
    const uint32_t six[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
    std::copy(six, six + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quad_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  UploadCounter::Bytes() += static_cast<int64_t>(indices.size() * sizeof(uint32_t));
}

void SpriteBatch::Flush(SpriteLayer layer, const glm::mat4& view_proj, bool depth_test) {
  if (_vertices.empty()) return;
  Buffer& buffer = _layers[static_cast<int>(layer)];
  glBindVertexArray(buffer.vao);
  // Counts line vertices too, because a quad's place in the shared pattern depends on all the
  // vertices before it.
  QuadIndices((_vertices.size() + 3) / 4);
  Send(buffer);
  _program->Use();
  _program->Set("u_view_proj", view_proj);
  _program->Set("u_tex", 0);
  glActiveTexture(GL_TEXTURE0);
  if (depth_test) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha gathers coverage instead of being scaled by itself: 0.5 over 0.5 gives 0.75, where the
  // colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  for (const Command& c : _commands) {
    if (c.lines) {
      glDrawArrays(GL_LINES, c.first, c.count);
    } else {
      glBindTexture(GL_TEXTURE_2D, c.texture);
      // Four vertices become six indices: first 4 and count 8 draw 12 indices from index 6, byte
      // 24.
      glDrawElements(GL_TRIANGLES, c.count / 4 * 6, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(c.first / 4 * 6) * sizeof(uint32_t)));
    }
    ++DrawCounter::Calls();
  }
  glDisable(GL_BLEND);
  // Depth clears obey this mask too, so it goes back on; the depth test and culling stay as set
  // above.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  Begin();
}

}  // namespace kel
