// Tweens (ends, callbacks, eases, quiet ends, shakes) and the particle effect's emitter.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/math/random.h"
#include "platform/motion/particle_effect.h"
#include "platform/motion/tween.h"
#include "platform/scene/scene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A way to start a tween together with a measure of what is left to its end, so that one test body
// serves moves and rotations alike.
struct TweenCase {
  const char* name;
  std::function<kel::Tween(kel::Transform&)> start;  // 0.5 s from the fixture's placement
  std::function<float(const kel::Transform&)> distance;  // from the end value
  bool exact;  // local values land bit for bit; world ones pass through the parent's matrix
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// object's bytes.
void PrintTo(const TweenCase& c, std::ostream* os) { *os << c.name; }

const kel::Vec3 kWorldTarget(3.0f, -1.0f, 2.0f);
const kel::Vec3 kLocalTarget(-2.0f, 4.0f, 0.5f);
const kel::Quat kRotationTarget = kel::FromEuler(kel::Vec3(10.0f, 120.0f, 0.0f));

// q and -q are the same rotation. When the dot product is negative, b is taken with its sign
// turned, and a - (-b) is a + b. Equal rotations therefore give 0 whichever sign they carry.
float RotationDistance(const kel::Quat& a, const kel::Quat& b) {
  const kel::Quat d = glm::dot(a, b) < 0.0f ? a + b : a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
}

class TweenEnds : public ::testing::TestWithParam<TweenCase> {};

// Under a moved and turned parent, so that world and local targets differ.
TEST_P(TweenEnds, ReachesItsEndOnTheLastFrameAndCallsBackOnce) {
  kel::Scene scene;
  kel::SceneObject* parent = scene.CreateObject("parent");
  parent->transform().SetLocalPosition(kel::Vec3(1.0f, 2.0f, 3.0f));
  parent->transform().SetLocalEuler(kel::Vec3(0.0f, 45.0f, 0.0f));
  kel::SceneObject* o = scene.CreateObject("o", parent);
  int calls = 0;
  kel::Tween t = GetParam().start(o->transform()).OnComplete([&] { ++calls; });
  // After 29 frames, 0.483 s, the tween must still be running and short of its end. The default
  // ease then has (1 - 29/30)^2, or 1/900, of the way left, which is still well above 1e-4 for
  // these targets.
  for (int frame = 1; frame < 30; ++frame) {
    scene.Frame(kDt);
    ASSERT_TRUE(t.IsActive()) << "frame " << frame;
    ASSERT_GT(GetParam().distance(o->transform()), 1e-4f) << "frame " << frame;
  }
  ASSERT_EQ(calls, 0);
  scene.Frame(kDt);  // 30 frames of 1/60 s make 0.5 s
  if (GetParam().exact) {
    EXPECT_EQ(GetParam().distance(o->transform()), 0.0f);
  } else {
    EXPECT_LT(GetParam().distance(o->transform()), 1e-5f);
  }
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(calls, 1);
  // Five more frames must neither move the object nor call back again.
  const float at_end = GetParam().distance(o->transform());
  for (int i = 0; i < 5; ++i) scene.Frame(kDt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GetParam().distance(o->transform()), at_end);
}

// The last lambda turns the case's name into part of the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Motion, TweenEnds,
    ::testing::Values(
        TweenCase{"MoveTo", [](kel::Transform& t) { return kel::tween::MoveTo(t, kWorldTarget, 0.5f); },
                  [](const kel::Transform& t) { return glm::length(t.Position() - kWorldTarget); }, false},
        TweenCase{"LocalMoveTo", [](kel::Transform& t) { return kel::tween::LocalMoveTo(t, kLocalTarget, 0.5f); },
                  [](const kel::Transform& t) { return glm::length(t.LocalPosition() - kLocalTarget); }, true},
        TweenCase{"RotateTo", [](kel::Transform& t) { return kel::tween::RotateTo(t, kRotationTarget, 0.5f); },
                  [](const kel::Transform& t) { return RotationDistance(t.Rotation(), kRotationTarget); }, false},
        TweenCase{"LinearLocalMove",
                  [](kel::Transform& t) {
                    return kel::tween::LocalMoveTo(t, kLocalTarget, 0.5f).SetEase(kel::Ease::Linear);
                  },
                  [](const kel::Transform& t) { return glm::length(t.LocalPosition() - kLocalTarget); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, AWorldMoveAtTheTopLevelLandsExactly) {
  kel::Scene scene;
  kel::SceneObject* o = scene.CreateObject("o");
  // With no parent there is no matrix to pass through, so the end can be compared exactly. 15
  // frames of 1/60 s make the 0.25 s.
  kel::tween::MoveTo(o->transform(), kWorldTarget, 0.25f);
  for (int i = 0; i < 15; ++i) scene.Frame(kDt);
  EXPECT_EQ(o->transform().Position(), kWorldTarget);
}

TEST(Tween, DefaultEaseIsOutQuadraticAndLinearCanBeChosen) {
  kel::Scene scene;
  kel::SceneObject* a = scene.CreateObject("a");
  kel::SceneObject* b = scene.CreateObject("b");
  kel::tween::MoveTo(a->transform(), kel::Vec3(10.0f, 0.0f, 0.0f), 1.0f);
  kel::tween::MoveTo(b->transform(), kel::Vec3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(kel::Ease::Linear);
  for (int i = 0; i < 30; ++i) scene.Frame(kDt);
  EXPECT_NEAR(a->transform().Position().x, 7.5f, 1e-3f);  // 1 - (1 - 0.5)^2
  EXPECT_NEAR(b->transform().Position().x, 5.0f, 1e-3f);
}

TEST(Tween, EveryEaseRunsFromZeroToOne) {
  for (kel::Ease e : {kel::Ease::Linear, kel::Ease::InQuad, kel::Ease::OutQuad, kel::Ease::InOutQuad,
                      kel::Ease::OutCubic, kel::Ease::InOutSine}) {
    // The ends must be exact. In between, a sample may equal the one before it but not fall below
    // it, as that would move an object backwards.
    EXPECT_EQ(kel::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(kel::Evaluate(e, 1.0f), 1.0f);
    float last = 0.0f;
    for (int i = 1; i < 100; ++i) {
      const float v = kel::Evaluate(e, static_cast<float>(i) / 100.0f);
      EXPECT_GE(v, last);
      last = v;
    }
  }
}

// A way to end a tween early, at frame 10 of its 30.
struct QuietCase {
  const char* name;
  std::function<void(kel::Scene&, kel::SceneObject*, kel::Tween&)> end;  // after 10 frames
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class TweenQuietEnds : public ::testing::TestWithParam<QuietCase> {};

TEST_P(TweenQuietEnds, EndWithoutCallbackAndLeaveTheObjectAlone) {
  kel::Scene scene;
  kel::SceneObject* o = scene.CreateObject("o");
  int calls = 0;
  kel::Tween t = kel::tween::MoveTo(o->transform(), kel::Vec3(5.0f, 0.0f, 0.0f), 0.5f).OnComplete([&] { ++calls; });
  for (int i = 0; i < 10; ++i) scene.Frame(kDt);
  GetParam().end(scene, o, t);
  // Enough frames to pass the tween's planned end, when a callback still pending would fire. The
  // object may be destroyed by now, so it is not read again.
  for (int i = 0; i < 40; ++i) scene.Frame(kDt);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(calls, 0);
  // The system must have dropped the tween, not merely marked it as ended.
  EXPECT_EQ(scene.System<kel::TweenSystem>().ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Motion, TweenQuietEnds,
                         ::testing::Values(QuietCase{"ObjectDestroyed",
                                                     [](kel::Scene& s, kel::SceneObject* o, kel::Tween&) { s.Destroy(o); }},
                                           QuietCase{"Killed",
                                                     [](kel::Scene&, kel::SceneObject*, kel::Tween& t) { t.Kill(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, KilledTweenStopsWhereItWas) {
  kel::Scene scene;
  kel::SceneObject* o = scene.CreateObject("o");
  kel::Tween t = kel::tween::MoveTo(o->transform(), kel::Vec3(5.0f, 0.0f, 0.0f), 0.5f);
  for (int i = 0; i < 10; ++i) scene.Frame(kDt);
  // Kill must leave the object here, neither back at the start nor moved on to the target.
  const kel::Vec3 at = o->transform().Position();
  t.Kill();
  for (int i = 0; i < 30; ++i) scene.Frame(kDt);
  EXPECT_EQ(o->transform().Position(), at);
}

TEST(Tween, ACallbackMayStartTheNextTweenAndAHandleMayOutliveItsScene) {
  // Declared outside the block so that the handle is still there after the scene has been
  // destroyed.
  kel::Tween second;
  {
    kel::Scene scene;
    kel::SceneObject* o = scene.CreateObject("o");
    std::vector<std::string> log;
    // 0.1 s is 6 frames. The first tween ends within the sixth, and its callback starts the second
    // while that frame is still running, so the scene must cope with a tween added in the middle
    // of its update.
    kel::tween::MoveTo(o->transform(), kel::Vec3(1.0f, 0.0f, 0.0f), 0.1f).OnComplete([&] {
      log.push_back("first");
      second = kel::tween::MoveTo(o->transform(), kel::Vec3(1.0f, 1.0f, 0.0f), 0.1f).OnComplete([&] {
        log.push_back("second");
      });
    });
    for (int i = 0; i < 6; ++i) scene.Frame(kDt);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_TRUE(second.IsActive());
    for (int i = 0; i < 6; ++i) scene.Frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(o->transform().Position(), kel::Vec3(1.0f, 1.0f, 0.0f));
    // A tween of 1 s that gets no frame, so it is still running when the scene goes.
    second = kel::tween::MoveTo(o->transform(), kel::Vec3(0.0f), 1.0f);
  }
  EXPECT_FALSE(second.IsActive());
  second.Kill();  // harmless once the scene is gone
}

TEST(Tween, ShakeScaleSwingsAroundTheStartAndEndsExactlyThere) {
  kel::Scene scene(7);
  kel::SceneObject* o = scene.CreateObject("o");
  const kel::Vec3 start(0.5f, 2.0f, 1.25f);
  o->transform().SetLocalScale(start);
  int calls = 0;
  kel::Tween t = kel::tween::ShakeScale(o->transform(), 1.0f, 1.0f, 10, 90.0f, true).OnComplete([&] { ++calls; });
  float early = 0.0f, late = 0.0f;
  for (int frame = 1; frame <= 60; ++frame) {
    scene.Frame(kDt);
    const float off = glm::length(o->transform().LocalScale() - start);
    // The first 15 frames are set against frames 46 to 59. Frame 60 is left out of the late ones
    // because the scale is back at its start there.
    if (frame <= 15) early = std::max(early, off);
    if (frame > 45 && frame < 60) late = std::max(late, off);
  }
  EXPECT_GT(early, 0.4f);
  EXPECT_LT(late, early * 0.5f);  // fading out
  // Compared exactly: a small error left over would add up when an object is shaken again and
  // again.
  EXPECT_EQ(o->transform().LocalScale(), start);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST(Tween, ShakeWithoutFadeKeepsItsStrengthAndRepeatsForASeed) {
  // Builds a new scene for every run, so that the seed is the one thing that differs.
  auto run = [](uint64_t seed) {
    kel::Scene scene(seed);
    kel::SceneObject* o = scene.CreateObject("o");
    kel::tween::ShakeScale(o->transform(), 1.0f, 1.0f, 10, 90.0f, false);
    std::vector<kel::Vec3> scales;
    for (int i = 0; i < 60; ++i) {
      scene.Frame(kDt);
      scales.push_back(o->transform().LocalScale());
    }
    return scales;
  };
  const auto a = run(3);
  EXPECT_EQ(a, run(3));
  EXPECT_NE(a, run(4));
  float late = 0.0f;
  // Indices 45 to 58 are frames 46 to 59; the last entry is back at the starting scale of 1 and is
  // checked on its own.
  for (size_t i = 45; i < 59; ++i) late = std::max(late, glm::length(a[i] - kel::Vec3(1.0f)));
  EXPECT_GT(late, 0.5f);
  EXPECT_EQ(a.back(), kel::Vec3(1.0f));
}

// Particles: a burst at Play, a steady rate, lifetime, the fixed array, and repeatability.
TEST(ParticleEffect, EmitsAtItsRateLivesItsLifetimeAndRepeats) {
  // Plays one effect in a scene of its own and returns the particle positions after half a second,
  // so that two runs can be compared.
  auto run = [] {
    kel::Scene scene;
    kel::SceneObject* o = scene.CreateObject("fx");
    o->transform().SetPosition(kel::Vec3(1.0f, 0.0f, 0.0f));
    auto* fx = o->AddComponent<kel::ParticleEffect>();
    fx->rate = 30.0f;
    fx->burst = 4;
    fx->lifetime = 0.5f;
    fx->speed = 2.0f;
    fx->duration = 1.0f;
    scene.Frame(kDt);  // first tick
    fx->Play();
    // The burst is there as soon as Play returns, before a frame has run.
    EXPECT_EQ(fx->ParticleCount(), 4);
    for (int i = 0; i < 30; ++i) scene.Frame(kDt);
    EXPECT_TRUE(fx->IsPlaying());
    // 0.5 s at 30 a second, 4 from the burst, the oldest just expiring: the array holds them all.
    EXPECT_GE(fx->ParticleCount(), 14);
    EXPECT_LE(fx->ParticleCount(), kel::ParticleEffect::kMaxParticles);
    for (int i = 0; i < fx->ParticleCount(); ++i) {
      const auto& p = fx->ParticleAt(i);
      EXPECT_LE(p.age, fx->lifetime);
      // Particles fly straight from the emitter at a speed of 2, so one aged 0.25 s is 0.5 away
      // from it.
      EXPECT_NEAR(glm::length(p.position - kel::Vec3(1.0f, 0.0f, 0.0f)), p.age * 2.0f, 1e-3f);
    }
    std::vector<kel::Vec3> at;
    for (int i = 0; i < fx->ParticleCount(); ++i) at.push_back(fx->ParticleAt(i).position);
    // This brings the time to 1.5 s: 1 s of emitting and the 0.5 s that the last particle lives.
    for (int i = 0; i < 60; ++i) scene.Frame(kDt);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->ParticleCount(), 0);
    EXPECT_EQ(fx->PlayCount(), 1);
    return at;
  };
  // Compares the positions exactly: scenes created without a seed must give the same particles.
  EXPECT_EQ(run(), run());
}

TEST(ParticleEffect, TheOldestMakeRoomWhenTheArrayIsFull) {
  kel::Scene scene;
  auto* fx = scene.CreateObject("fx")->AddComponent<kel::ParticleEffect>();
  fx->burst = 40;
  fx->lifetime = 10.0f;
  // No frame runs in this test, so the particles come from the burst alone and none can expire.
  fx->Play();
  EXPECT_EQ(fx->ParticleCount(), kel::ParticleEffect::kMaxParticles);
  // Counts the particles that were emitted, including those whose place in the array has been
  // taken since.
  EXPECT_EQ(fx->EmittedCount(), 40);
  fx->Stop();
  EXPECT_FALSE(fx->IsPlaying());
}

}  // namespace
