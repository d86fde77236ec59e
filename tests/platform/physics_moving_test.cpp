// Which colliders touch: two static colliders never do, whatever they overlap; a collider is
// moving when it is a character mover, carried by one or by a navigation agent's object (or an
// object marked moving), or once its object moves. And the broadphase holds no pair of static
// colliders, so thousands of overlapping static triggers cost nothing to load or to step.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene.h"

namespace kel {
namespace {

using Log = std::vector<std::string>;

/// Writes "<step>:<object>.<call> <other object>" for each trigger call.
class Calls : public Component {
 public:
  Log* log = nullptr;
  const int* step = nullptr;
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    log->push_back(std::to_string(*step) + ":" + Owner().Name() + "." + what + " " + other.Owner().Name());
  }
};

struct World {
  Scene scene;
  Log log;
  int step = 0;
  SceneObject* Object(const std::string& name, const Vec3& at, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name);
    if (parent) o->transform().SetParent(&parent->transform());
    o->transform().SetPosition(at);
    return o;
  }
  template <class C>
  C* Add(SceneObject* o, bool trigger) {
    C* c = o->AddComponent<C>();
    c->SetIsTrigger(trigger);
    if (!o->GetComponent<Calls>()) {
      auto* calls = o->AddComponent<Calls>();
      calls->log = &log;
      calls->step = &step;
    }
    return c;
  }
  void Step() {
    ++step;
    scene.Frame(Scene::kPhysicsStep);
  }
  Physics& physics() { return scene.System<Physics>(); }
};

TEST(PhysicsMoving, StaticCollidersNeverTouchUntilOneMoves) {
  World w;
  w.Add<BoxCollider>(w.Object("Gate", Vec3(0)), true);
  w.Add<SphereCollider>(w.Object("Zone", Vec3(0.5f, 0, 0)), true);
  SceneObject* crate = w.Object("Crate", Vec3(-0.5f, 0, 0));
  w.Add<BoxCollider>(crate, false);
  w.Step();
  w.Step();
  EXPECT_TRUE(w.log.empty()) << w.log.front();
  EXPECT_EQ(w.physics().CandidatePairCount(), 0u);
  // The crate moves a little, still inside both triggers: from this step on it is moving, and
  // stays so while it stands still again. The two static triggers still do not touch.
  crate->transform().SetPosition(Vec3(-0.4f, 0, 0));
  w.Step();
  w.Step();
  const Log expected = {"3:Gate.enter Crate", "3:Crate.enter Gate", "3:Zone.enter Crate", "3:Crate.enter Zone",
                        "4:Gate.stay Crate",  "4:Crate.stay Gate",  "4:Zone.stay Crate",  "4:Crate.stay Zone"};
  EXPECT_EQ(w.log, expected);
  EXPECT_EQ(w.physics().CandidatePairCount(), 2u);
}

TEST(PhysicsMoving, MoversAgentsAndWhatTheyCarryTouchStaticTriggersFromTheFirstStep) {
  struct Case {
    const char* name;
    std::function<void(World&, SceneObject* walker)> make;
  };
  const Case cases[] = {
      {"a character mover", [](World& w, SceneObject* o) { w.Add<CharacterMover>(o, false); }},
      {"a trigger beside a character mover",
       [](World& w, SceneObject* o) {
         o->AddComponent<CharacterMover>()->SetEnabled(false);
         w.Add<SphereCollider>(o, true);
       }},
      {"a collider on a child of a character mover's object",
       [](World& w, SceneObject* o) {
         o->AddComponent<CharacterMover>()->SetEnabled(false);
         w.Add<SphereCollider>(w.Object("Walker", Vec3(0.3f, 0, 0), o), false);
       }},
      {"a navigation agent's collider",
       [](World& w, SceneObject* o) {
         o->AddComponent<NavAgent>();
         w.Add<SphereCollider>(o, false);
       }},
      {"a collider that joined before the agent",
       [](World& w, SceneObject* o) {
         w.Add<SphereCollider>(o, false);
         o->AddComponent<NavAgent>();
       }},
      {"a collider below an object marked moving",
       [](World& w, SceneObject* o) {
         w.physics().SetMoving(*o);
         w.Add<SphereCollider>(w.Object("Walker", Vec3(0.3f, 0, 0), o), false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.Add<BoxCollider>(w.Object("Gate", Vec3(0)), true);
    SceneObject* carrier = w.Object("Walker", Vec3(0.3f, 0, 0));
    c.make(w, carrier);
    w.Step();
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.front(), "1:Gate.enter Walker");
  }
}

// One object holding a cloud of overlapping trigger spheres, as a level file can: the broadphase
// holds no pair among them (they share an object, and all are static), so loading the cloud does
// work in proportion to its size. A mover walking in meets each sphere once.
TEST(PhysicsMoving, ACloudOfOverlappingTriggersMakesNoPairs) {
  constexpr int kSpheres = 2000;
  std::string text = R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0], "components": [)"
                     R"({"type": "BoxCollider", "size": [20, 1, 20]}]}, {"name": "Cloud", "components": [)";
  for (int i = 0; i < kSpheres; ++i) {
    text += std::string(i ? "," : "") + R"({"type": "SphereCollider", "radius": 1, "is_trigger": true, "center": [)" +
            std::to_string((i % 10) * 0.05) + ", 1, " + std::to_string((i / 10 % 10) * 0.05) + "]}";
  }
  text += "]}]}";
  Scene scene;
  LoadError error;
  ASSERT_TRUE(SceneLoader::LoadText(scene, text, "cloud.json", ".", error)) << error.ToString();
  Physics& physics = scene.System<Physics>();
  scene.Frame(Scene::kPhysicsStep);
  EXPECT_EQ(physics.ColliderCount(), kSpheres + 1u);
  EXPECT_EQ(physics.CandidatePairCount(), 0u);
  EXPECT_EQ(physics.ContactCount(), 0u);
  SceneObject* m = scene.CreateObject("Mover");
  m->transform().SetPosition(Vec3(0, 0.02f, 0));
  m->AddComponent<CharacterMover>();
  scene.Frame(Scene::kPhysicsStep);
  EXPECT_EQ(physics.CandidatePairCount(), static_cast<size_t>(kSpheres));
  EXPECT_EQ(physics.ContactCount(), static_cast<size_t>(kSpheres));
}

}  // namespace
}  // namespace kel
