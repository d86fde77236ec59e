#include "platform/draw/mesh_shaders.h"

#include <string>

namespace kel::shaders {

// The vertex `pos` placed in the world by slot `slot`'s model matrix, whose rows it gives too, read
// from the slot's two texels of the placement texture u_slots.
const char* const kPlacement = R"(
vec4 Placed(uint slot, vec3 pos, out vec4 r0, out vec4 r1, out vec4 r2) {
  ivec2 at = ivec2(int(slot % 256u) * 2, int(slot / 256u));
  uvec4 t0 = texelFetch(u_slots, at, 0);
  uvec4 t1 = texelFetch(u_slots, at + ivec2(1, 0), 0);
  float k = exp2(float(int(t0.w << 16u) >> 16));
  vec4 lo = vec4(ivec4(t1 << 16u) >> 16), hi = vec4(ivec4(t1) >> 16);
  r0 = vec4(vec3(float(int(t0.w) >> 16), lo.x, hi.x) * k, uintBitsToFloat(t0.x));
  r1 = vec4(vec3(lo.y, hi.y, lo.z) * k, uintBitsToFloat(t0.y));
  r2 = vec4(vec3(hi.z, lo.w, hi.w) * k, uintBitsToFloat(t0.z));
  vec4 p = vec4(pos, 1.0);
  return vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
}
)";

// Vertices of many meshes share one buffer: each names its renderer's slot (the top bit set for
// flat shading), whose placement the vertex shader reads from the placement texture (a model
// matrix packed in two texels, packed_placement.h) and its linear colour from the colour texture
// (see merged_meshes.h). Normals turn by the
// matrix's cofactors, the inverse transpose up to a factor that the normalising drops (its sign
// kept, for mirrored placements).
const std::string kMeshVertexText = std::string(R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in uint a_slot;
uniform highp usampler2D u_slots;
uniform highp sampler2D u_colors;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
flat out float v_flat;
out vec4 v_light;
)") + kPlacement + R"(
void main() {
  uint slot = a_slot & 0x7fffffffu;
  vec4 r0, r1, r2;
  vec4 w = Placed(slot, a_pos, r0, r1, r2);
  v_world = w.xyz;
  vec3 n0 = cross(r1.xyz, r2.xyz);
  vec3 n1 = cross(r2.xyz, r0.xyz);
  vec3 n2 = cross(r0.xyz, r1.xyz);
  float side = dot(r0.xyz, n0) < 0.0 ? -1.0 : 1.0;
  v_normal = vec3(dot(n0, a_normal), dot(n1, a_normal), dot(n2, a_normal)) * side;
  v_uv = a_uv;
  v_color = texelFetch(u_colors, ivec2(int(slot % 256u), int(slot / 256u)), 0);
  v_flat = float(a_slot >> 31);
  v_light = u_light_view_proj * w;
  gl_Position = u_view_proj * w;
}
)";
const char* const kMeshVertex = kMeshVertexText.c_str();

// Lighting in linear space: colours arrive linear (textures are sRGB and decoded by the
// sampler); the result is encoded for the screen at the end. Built in three kinds (see
// MeshFragment), so plain meshes never pay for a texture or the paint's dirt: the software
// renderer runs both sides of every branch.
const char* const kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
flat in float v_flat;
in vec4 v_light;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow;
uniform vec4 u_paint_ref;   // reference colour of a paint texture
uniform vec4 u_paint_clean; // a paint texture drawn cleaner than it is: the colour, and how far (a)
uniform vec3 u_light_dir;   // the way the light travels
uniform vec3 u_light_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform float u_shadow_strength;
uniform float u_shadow_texel;
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 o_color;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

float Shadow() {
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four filtered taps (each already a 2 x 2 comparison) a texel and a half apart.
  float r = u_shadow_texel * 1.5;
  float z = p.z - 0.0008;
  float lit = texture(u_shadow, vec3(p.xy + vec2(-r, -r), z)) + texture(u_shadow, vec3(p.xy + vec2(r, -r), z)) +
              texture(u_shadow, vec3(p.xy + vec2(-r, r), z)) + texture(u_shadow, vec3(p.xy + vec2(r, r), z));
  return lit * 0.25;
}

void main() {
  // The world is left-handed on the screen (x right, y up, z into it), so the facet normal is
  // dFdy x dFdx, and front faces wind clockwise on the screen.
  // Flat and smooth meshes share draws, so the facet is taken everywhere (derivatives need the
  // whole pixel quad).
  vec3 facet = cross(dFdy(v_world), dFdx(v_world));
  vec3 n = v_flat > 0.5 ? normalize(facet) : normalize(v_normal);
  if (v_flat < 0.5 && !gl_FrontFacing) n = -n;
  vec4 base = v_color;
#if TEXTURED
  vec4 t = texture(u_tex, v_uv);
#if PAINT
  // Unpainted texels are dirt: grit and stains; painted ones are clean and even.
  float dirt = 1.0 - smoothstep(0.02, 0.09, distance(t.rgb, u_paint_ref.rgb));
  float grit = Noise(v_world.xz * 11.0) * 0.55 + Noise(v_world.xz * 29.0) * 0.45;
  float stain = smoothstep(0.55, 0.8, Noise(v_world.xz * 1.7 + 3.1));
  vec3 dirty = t.rgb * (0.72 + 0.56 * grit) * mix(1.0, 0.7, stain);
  t.rgb = mix(t.rgb * 1.08, dirty, dirt);
  // A finished stage fades what dirt is left into its clean colour (a drawing matter only).
  t.rgb = mix(t.rgb, u_paint_clean.rgb * 1.08, u_paint_clean.a);
#endif
  base *= t;
#endif
  float ndl = max(dot(n, -u_light_dir), 0.0);
  float shadow = mix(1.0, Shadow(), u_shadow_strength);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  vec3 c = base.rgb * (ambient + u_light_color * ndl * shadow);
  float f = smoothstep(u_fog.x, u_fog.y, distance(u_camera, v_world));
  c = mix(c, u_fog_color, f);
  o_color = vec4(pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)), base.a);
}
)";

const std::string kShadowVertexText = std::string(R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 3) in uint a_slot;
uniform highp usampler2D u_slots;
uniform mat4 u_light_view_proj;
)") + kPlacement + R"(
void main() {
  vec4 r0, r1, r2;
  gl_Position = u_light_view_proj * Placed(a_slot & 0x7fffffffu, a_pos, r0, r1, r2);
}
)";
const char* const kShadowVertex = kShadowVertexText.c_str();

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kSkyVertex = R"(#version 300 es
out float v_height;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_height = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in float v_height;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() { o_color = vec4(mix(u_horizon, u_top, smoothstep(0.0, 1.0, v_height)), 1.0); }
)";

std::string MeshFragment(MeshKind kind) {
  std::string head = "#version 300 es\n";
  head += kind == MeshKind::plain ? "#define TEXTURED 0\n" : "#define TEXTURED 1\n";
  head += kind == MeshKind::paint ? "#define PAINT 1\n" : "#define PAINT 0\n";
  return head + kMeshFragment;
}

}  // namespace kel::shaders
