#include "platform/draw/sprite_batch.h"

#include <epoxy/gl.h>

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
layout(location = 4) in vec4 a_extra;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_extra;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_extra = a_extra;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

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

}  // namespace

SpriteBatch::~SpriteBatch() {
  delete _program;
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool SpriteBatch::Init(std::string& error) {
  _program = new GlProgram();
  if (!_program->Build(kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, extra)));
  glBindVertexArray(0);
  return true;
}

void SpriteBatch::Begin() {
  _vertices.clear();
  _commands.clear();
}

void SpriteBatch::Add(uint32_t texture, bool lines, const Vertex* v, int n) {
  // Untextured sprites (texture 0) sample nothing, so they join the draw at hand whatever its
  // texture; a draw so far untextured takes the first texture that comes.
  Command* last = _commands.empty() ? nullptr : &_commands.back();
  if (last && last->lines == lines && (!texture || !last->texture || last->texture == texture)) {
    if (!last->texture) last->texture = texture;
  } else {
    _commands.push_back({texture, lines, static_cast<int32_t>(_vertices.size()), 0});
  }
  _vertices.insert(_vertices.end(), v, v + n);
  _commands.back().count += n;
}

void SpriteBatch::Quad(uint32_t texture, const Vec3 corners[4], Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
                       Vec2 half_size, float radius, SpriteMode mode, float edge) {
  const glm::vec4 extra(radius, static_cast<float>(mode), edge, texture ? 0.0f : 1.0f);
  const Vec2 local[4] = {{-half_size.x, -half_size.y}, {half_size.x, -half_size.y}, {half_size.x, half_size.y},
                         {-half_size.x, half_size.y}};
  const Vec2 uv[4] = {uv_min, {uv_max.x, uv_min.y}, uv_max, {uv_min.x, uv_max.y}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = Vertex{corners[i], uv[i], color, glm::vec4(local[i], half_size), extra};
  const Vertex tri[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
  Add(texture, false, tri, 6);
}

void SpriteBatch::Rect(uint32_t texture, Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, const glm::vec4& color,
                       float radius, float ring) {
  const Vec3 corners[4] = {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}};
  Quad(texture, corners, uv_min, uv_max, color, (max - min) * 0.5f, radius, SpriteMode::rect, ring);
}

void SpriteBatch::Line(const Vec3& a, const Vec3& b, const glm::vec4& color) {
  const glm::vec4 extra(0.0f, static_cast<float>(SpriteMode::line), 0.0f, 0.0f);
  const Vertex v[2] = {{a, Vec2(0.0f), color, glm::vec4(0.0f), extra}, {b, Vec2(0.0f), color, glm::vec4(0.0f), extra}};
  Add(0, true, v, 2);
}

void SpriteBatch::Flush(const glm::mat4& view_proj, bool depth_test) {
  if (_vertices.empty()) return;
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const size_t bytes = _vertices.size() * sizeof(Vertex);
  if (bytes > _capacity) {
    _capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());
  UploadCounter::Bytes() += static_cast<int64_t>(bytes);
  _program->Use();
  _program->Set("u_view_proj", view_proj);
  _program->Set("u_tex", 0);
  glActiveTexture(GL_TEXTURE0);
  if (depth_test) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  for (const Command& c : _commands) {
    if (!c.lines) glBindTexture(GL_TEXTURE_2D, c.texture);
    glDrawArrays(c.lines ? GL_LINES : GL_TRIANGLES, c.first, c.count);
    ++DrawCounter::Calls();
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  Begin();
}

}  // namespace kel
