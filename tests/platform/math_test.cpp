/*
 * Checks rotations, vector comparison and seeded random numbers with fixed inputs. The rotation
 * tests compare directions or quaternions rather than angles, since several sets of angles can
 * mean one rotation.
 */
#include <gtest/gtest.h>

#include "platform/math/math.h"
#include "platform/math/random.h"

namespace {

TEST(Math, EulerAnglesRoundTripEachInRange) {
  const kel::Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 10, 200}, {45, 270, 359}, {-30, -90, -10}};
  for (const kel::Vec3& e : cases) {
    const kel::Vec3 back = kel::ToEuler(kel::FromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    const kel::Quat a = kel::FromEuler(e), b = kel::FromEuler(back);
    // q and -q are the same rotation, so the dot product may come out near -1; its absolute value
    // is near 1 for equal rotations.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Math, YawFacesSinCos) {
  for (float yaw : {0.0f, 30.0f, 90.0f, 180.0f, 271.0f}) {
    const kel::Vec3 f = kel::Forward(kel::FromEuler({0, yaw, 0}));
    EXPECT_TRUE(kel::Approximately(f, kel::YawFacing(yaw))) << yaw;
  }
  EXPECT_TRUE(kel::Approximately(kel::YawFacing(90), {1, 0, 0}));
}

TEST(Math, VectorEqualityToleranceIsTheFloatOneInTenBillion) {
  EXPECT_TRUE(kel::Approximately({0, 0, 0}, {9e-6f, 0, 0}));   // 8.1e-11
  EXPECT_FALSE(kel::Approximately({0, 0, 0}, {1e-5f, 0, 0}));  // 1e-10 is not below itself
}

TEST(Math, LookRotationLooksAlongForward) {
  const kel::Quat q = kel::LookRotation({-1, 0, 0});
  EXPECT_TRUE(kel::Approximately(kel::Forward(q), {-1, 0, 0}));
  EXPECT_TRUE(kel::Approximately(kel::Up(q), {0, 1, 0}));
}

TEST(Math, RandomRangesAndSeeds) {
  kel::Random a(42), b(42);
  bool saw_min = false;
  for (int i = 0; i < 10000; ++i) {
    const int v = a.Range(0, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    saw_min = saw_min || v == 0;
    const float f = a.Range(-1.0f, 1.0f);
    // b has to draw in step with a, an int and then a float, or the two sequences part.
    EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(saw_min);
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
