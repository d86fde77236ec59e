/*
 * Sends 4x4 placement matrices through PackPlacement and UnpackPlacement and compares what comes
 * back. Three kinds of input go through RoundTrip: hand-picked matrices that must return exactly,
 * random ones held to an error bound, and broken ones that need only give finite numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/draw/packed_placement.h"

namespace {

glm::mat4 RoundTrip(const glm::mat4& m) {
  glm::uvec4 packed[2];
  kel::PackPlacement(m, packed);
  return kel::UnpackPlacement(packed);
}

TEST(PackedPlacement, PlainPlacementsComeBackExactly) {
  // Translations, a quarter turn, mirrors, whole and halved scales: entries made of powers of two.
  glm::mat4 quarter_turn(0.0f);
  quarter_turn[0][2] = -1.0f;
  quarter_turn[1][1] = 1.0f;
  quarter_turn[2][0] = 1.0f;
  // The translation sits in column 3, since glm indexes column first.
  quarter_turn[3] = glm::vec4(5.0f, 0.0f, -7.5f, 1.0f);
  const glm::mat4 cases[] = {
      glm::mat4(1.0f),
      glm::translate(glm::mat4(1.0f), glm::vec3(123.25f, -0.1f, 1e4f)),
      quarter_turn,
      glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 2.0f, 0.5f)),
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0)), glm::vec3(64.0f, 0.75f, 1.0f / 128.0f)),
  };
  for (const glm::mat4& m : cases) {
    const glm::mat4 back = RoundTrip(m);
    // Row 3 is left out of the comparison, so only the twelve affine entries count.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) EXPECT_EQ(back[c][r], m[c][r]) << "column " << c << " row " << r;
  }
}

TEST(PackedPlacement, AnyPlacementComesBackWithinAStepOfAPartIn16384OfItsLargestEntry) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int i = 0; i < 500; ++i) {
    // Runs from 2^-12 to 2^12, so the bound is tried on tiny and huge entries.
    const float scale = std::exp2(unit(random) * 12.0f);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(unit(random), unit(random), unit(random)) * 500.0f);
    // The fixed 0.5 keeps the axis from having zero length, which normalize could not handle.
    m = glm::rotate(m, unit(random) * 3.14159f, glm::normalize(glm::vec3(unit(random), unit(random), 0.5f)));
    m = glm::scale(m, glm::vec3(scale, scale * (1.0f + 0.5f * unit(random)), -scale));
    // Translations stay out of this maximum: an offset near 500 would make the bound meaningless
    // for a scale of 1/4096.
    float largest = 0.0f;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) largest = std::max(largest, std::fabs(m[c][r]));
    const glm::mat4 back = RoundTrip(m);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(back[3][r], m[3][r]) << "translations are kept as they are";
      for (int c = 0; c < 3; ++c) EXPECT_LE(std::fabs(back[c][r] - m[c][r]), largest / 16384.0f) << i;
    }
  }
}

TEST(PackedPlacement, BrokenMatricesPackWithoutHarm) {
  glm::mat4 m(0.0f);
  // NaN equals nothing, so this also fails if an all-zero matrix leads to a division by zero.
  EXPECT_EQ(RoundTrip(m)[0][0], 0.0f);
  m = glm::mat4(1.0f);
  m[1][1] = std::numeric_limits<float>::quiet_NaN();
  m[2][2] = std::numeric_limits<float>::infinity();
  const glm::mat4 back = RoundTrip(m);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(std::isfinite(back[c][r]));
}

}  // namespace
