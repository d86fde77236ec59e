#include "platform/draw/packed_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kel {
namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// A number of steps as a signed 16-bit number, in the low half of the result.
uint32_t Steps(float v) {
  if (!std::isfinite(v)) v = 0.0f;  // a broken matrix draws nothing sensible, but safely
  const float r = std::clamp(std::round(v), -32768.0f, 32767.0f);
  return static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(r)));
}

float FromSteps(uint32_t half) { return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(half & 0xffffu))); }

}  // namespace

void PackPlacement(const glm::mat4& model, glm::uvec4 out[2]) {
  // m[row][column] of the 3 x 3 part (glm is column-major).
  float m[3][3];
  float largest = 0.0f;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      m[r][c] = model[c][r];
      largest = std::max(largest, std::fabs(m[r][c]));
    }
  // The step: the smallest power of two above the largest entry (largest = f * 2^e, f in
  // [0.5, 1)), over 32768, so every entry is at most 32767.5 steps from 0.
  int exponent = 0;
  if (largest > 0.0f && std::isfinite(largest)) std::frexp(largest, &exponent);
  exponent = std::clamp(exponent - 15, -140, 112);
  const float steps_per_unit = std::ldexp(1.0f, -exponent);
  uint32_t n[9];
  for (int i = 0; i < 9; ++i) n[i] = Steps(m[i / 3][i % 3] * steps_per_unit);
  const uint32_t e = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(exponent)));
  out[0] = glm::uvec4(Bits(model[3][0]), Bits(model[3][1]), Bits(model[3][2]), e | n[0] << 16);
  out[1] = glm::uvec4(n[1] | n[2] << 16, n[3] | n[4] << 16, n[5] | n[6] << 16, n[7] | n[8] << 16);
}

glm::mat4 UnpackPlacement(const glm::uvec4 in[2]) {
  const int exponent = static_cast<int16_t>(static_cast<uint16_t>(in[0].w & 0xffffu));
  const float step = std::exp2(static_cast<float>(exponent));
  const uint32_t halves[9] = {in[0].w >> 16, in[1].x, in[1].x >> 16, in[1].y, in[1].y >> 16,
                              in[1].z,       in[1].z >> 16, in[1].w, in[1].w >> 16};
  glm::mat4 model(1.0f);
  for (int i = 0; i < 9; ++i) model[i % 3][i / 3] = FromSteps(halves[i]) * step;
  model[3] = glm::vec4(FromBits(in[0].x), FromBits(in[0].y), FromBits(in[0].z), 1.0f);
  return model;
}

}  // namespace kel
