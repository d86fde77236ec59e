// Each scene owns its ids, its transform versions and its random source: scenes side by side in
// one process behave exactly as each would alone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/motion/tween.h"
#include "platform/scene/scene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A shaking object: its scale each frame comes from the scene's random draws.
struct Shaker {
  kel::Scene scene;
  kel::SceneObject* o;
  explicit Shaker(uint64_t seed) : scene(seed), o(scene.CreateObject("o")) {
    kel::tween::ShakeScale(o->transform(), 1.0f, 1.0f, 10, 90.0f, false);
  }
  kel::Vec3 Frame() {
    scene.Frame(kDt);
    return o->transform().LocalScale();
  }
};

TEST(SceneState, TwoScenesOfOneSeedDrawAsEachWouldAlone) {
  std::vector<kel::Vec3> alone;
  {
    Shaker s(42);
    for (int i = 0; i < 40; ++i) alone.push_back(s.Frame());
  }
  Shaker a(42);
  Shaker b(42);
  std::vector<kel::Vec3> from_a, from_b;
  for (int i = 0; i < 40; ++i) {
    from_a.push_back(a.Frame());
    from_b.push_back(b.Frame());
    b.scene.Random().NextU32();  // draws in b leave a alone
  }
  EXPECT_EQ(from_a, alone);
  EXPECT_EQ(from_b, alone);

  kel::Scene c(42), d(42), e(43);
  const int first = c.Random().Range(0, 1 << 30);
  EXPECT_EQ(first, d.Random().Range(0, 1 << 30));
  EXPECT_NE(first, e.Random().Range(0, 1 << 30));
}

TEST(SceneState, IdsAndTransformVersionsAreEachScenesOwn) {
  kel::Scene a;
  for (int i = 0; i < 5; ++i) a.CreateObject("filler");
  kel::SceneObject* in_a = a.CreateObject("a");
  const uint64_t a_version = a.LatestTransformVersion();

  kel::Scene b;
  kel::Scene alone;
  kel::SceneObject* in_b = b.CreateObject("b");
  kel::SceneObject* in_alone = alone.CreateObject("alone");
  // The same slot and generation as in a fresh scene, but never the same id as a's objects.
  EXPECT_EQ(in_b->Id().slot, in_alone->Id().slot);
  EXPECT_EQ(in_b->Id().generation, in_alone->Id().generation);
  EXPECT_NE(in_b->Id(), in_alone->Id());
  EXPECT_EQ(b.Objects().LiveCount(), alone.Objects().LiveCount());

  // An object of b in the slot of one of a's leaves a's handle alone.
  kel::Ref<kel::SceneObject> keep_a = a.Root(0);
  kel::Ref<kel::SceneObject> keep_b = in_b;
  b.Destroy(in_b);
  b.Frame(kDt);
  EXPECT_FALSE(keep_b);
  EXPECT_EQ(keep_a.Get(), a.Root(0));

  in_alone->transform().SetLocalPosition(kel::Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(a.LatestTransformVersion(), a_version);
  EXPECT_EQ(b.LatestTransformVersion(), 0u);
  in_a->transform().SetLocalPosition(kel::Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_GT(a.LatestTransformVersion(), a_version);
  EXPECT_EQ(b.LatestTransformVersion(), 0u);
}

TEST(SceneState, AHandleKeptPastItsSceneReadsEmpty) {
  auto scene = std::make_unique<kel::Scene>();
  kel::Ref<kel::SceneObject> kept = scene->CreateObject("o");
  ASSERT_TRUE(kept);
  scene.reset();
  EXPECT_FALSE(kept);
  kel::Scene next;  // may take the old scene's table slot: the old handle still reads empty
  next.CreateObject("o");
  EXPECT_FALSE(kept);
}

}  // namespace
