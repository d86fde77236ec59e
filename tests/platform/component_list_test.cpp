// Per-type lists of live components, and the interface layout made from them: after any sequence
// of showing, hiding, enabling, moving, cloning and destroying, they agree with a walk over the
// whole scene (the way the renderer and the pointer test found their components before).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/math/random.h"
#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/interface_events.h"
#include "platform/ui/interface_layout.h"
#include "platform/ui/ui_rect.h"

namespace {

using kel::Rect;
using kel::SceneObject;
using kel::UiRect;
using kel::Vec2;

constexpr Vec2 kScreen{540.0f, 960.0f};

// What a walk over the whole scene finds: the live rectangles in hierarchy order.
std::vector<UiRect*> Walked(const kel::Scene& scene) {
  std::vector<UiRect*> all, live;
  scene.FindAll(all);
  for (UiRect* r : all)
    if (r->IsActiveAndEnabled()) live.push_back(r);
  return live;
}

// The topmost raycast target under `point`, found as the walk finds it.
UiRect* WalkedHit(const kel::Scene& scene, Vec2 point) {
  UiRect* top = nullptr;
  for (UiRect* r : Walked(scene))
    if (r->raycast_target && r->ScreenRectFor(kScreen).Contains(point)) top = r;
  return top;
}

struct World {
  kel::Scene scene;
  kel::Random random{7};
  std::vector<SceneObject*> objects;  // every object made, destroyed ones removed
  std::vector<kel::Ref<SceneObject>> ids;  // the same objects' handles, which read empty once destroyed

  World() { scene.System<kel::InputState>().SetScreenSize(kScreen); }

  float Between(float lo, float hi) { return random.Range(lo, hi); }
  size_t Pick(size_t n) { return static_cast<size_t>(random.Range(0, static_cast<int>(n))); }

  void AddRect(SceneObject& o) {
    auto* r = o.AddComponent<UiRect>();
    r->anchor_min = Vec2(Between(0.0f, 0.5f), Between(0.0f, 0.5f));
    r->anchor_max = r->anchor_min + Vec2(Between(0.0f, 0.5f), Between(0.0f, 0.5f));
    r->size = Vec2(Between(-50.0f, 300.0f), Between(-50.0f, 300.0f));
    r->position = Vec2(Between(-100.0f, 100.0f), Between(-100.0f, 100.0f));
    r->raycast_target = Between(0.0f, 1.0f) < 0.8f;
  }

  SceneObject* Make(SceneObject* parent) {
    SceneObject* o = scene.CreateObject("o" + std::to_string(objects.size()), parent);
    if (Between(0.0f, 1.0f) < 0.7f) AddRect(*o);
    if (Between(0.0f, 1.0f) < 0.1f) AddRect(*o);  // now and then two on one object
    objects.push_back(o);
    ids.emplace_back(o);
    return o;
  }

  // One change of the kinds a game makes to its interface.
  void Change() {
    if (objects.empty()) {
      Make(nullptr);
      return;
    }
    SceneObject* o = objects[Pick(objects.size())];
    switch (Pick(7)) {
      case 0: Make(Between(0.0f, 1.0f) < 0.2f ? nullptr : o); break;
      case 1: o->SetActive(!o->ActiveSelf()); break;
      case 2:
        if (UiRect* r = o->GetComponent<UiRect>()) r->SetEnabled(!r->Enabled());
        break;
      case 3: {  // move under another object that is not below it, or to the top level
        SceneObject* to = Between(0.0f, 1.0f) < 0.2f ? nullptr : objects[Pick(objects.size())];
        for (SceneObject* up = to; up; up = up->Parent())
          if (up == o) to = nullptr;
        o->transform().SetParent(to ? &to->transform() : nullptr);
        break;
      }
      case 4: {  // a copy of a subtree, under the same parent
        SceneObject* copy = scene.Clone(*o, o->Parent());
        std::vector<SceneObject*> made{copy};
        for (size_t i = 0; i < made.size(); ++i) {
          objects.push_back(made[i]);
          ids.emplace_back(made[i]);
          for (size_t c = 0; c < made[i]->ChildCount(); ++c) made.push_back(made[i]->Child(c));
        }
        break;
      }
      case 5: {  // destroyed at the end of the frame, with everything below it
        if (objects.size() < 4) break;
        scene.Destroy(o);
        scene.Frame(1.0f / 60.0f);
        std::vector<SceneObject*> left;
        for (size_t i = 0; i < objects.size(); ++i)
          if (ids[i].Get()) left.push_back(objects[i]);
        objects = left;
        ids.assign(left.begin(), left.end());
        break;
      }
      default: o->transform().SetParent(o->Parent() ? &o->Parent()->transform() : nullptr);  // to the end of its siblings
    }
  }
};

TEST(ComponentList, KeepsTheLiveComponentsInTheWalksOrderThroughEveryKindOfChange) {
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    World w;
    w.random = kel::Random(static_cast<uint64_t>(seed));
    for (int i = 0; i < 12; ++i) w.Make(i < 3 ? nullptr : w.objects[w.Pick(w.objects.size())]);
    auto& list = w.scene.System<kel::ComponentList<UiRect>>();
    for (int step = 0; step < 300; ++step) {
      w.Change();
      const std::vector<UiRect*> walked = Walked(w.scene);
      ASSERT_EQ(list.InHierarchyOrder(), walked) << "after step " << step;
      std::vector<UiRect*> members = list.Members();
      std::vector<UiRect*> sorted = walked;
      std::sort(members.begin(), members.end());
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(members, sorted) << "after step " << step;
    }
  }
}

TEST(InterfaceLayout, GivesEveryRectangleAndEveryHitOfTheWalkToTheBit) {
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    World w;
    w.random = kel::Random(static_cast<uint64_t>(100 + seed));
    for (int i = 0; i < 16; ++i) w.Make(i < 2 ? nullptr : w.objects[w.Pick(w.objects.size())]);
    kel::InterfaceEvents& events = w.scene.System<kel::InterfaceEvents>();
    for (int step = 0; step < 200; ++step) {
      w.Change();
      if (step % 3 == 0 && !w.objects.empty()) {  // a setting changed in play: laid out anew, no rebuild needed
        if (UiRect* r = w.objects[w.Pick(w.objects.size())]->GetComponent<UiRect>()) r->position.x += 7.0f;
      }
      const auto& elements = w.scene.System<kel::InterfaceLayout>().Compute(kScreen);
      const std::vector<UiRect*> walked = Walked(w.scene);
      ASSERT_EQ(elements.size(), walked.size()) << "after step " << step;
      for (size_t i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(elements[i].rect, walked[i]);
        const Rect want = walked[i]->ScreenRectFor(kScreen);
        ASSERT_EQ(elements[i].screen, want) << "element " << i << " after step " << step;
      }
      for (int k = 0; k < 8; ++k) {
        const Vec2 point(w.Between(0.0f, kScreen.x), w.Between(0.0f, kScreen.y));
        ASSERT_EQ(events.HitTest(point), WalkedHit(w.scene, point)) << "after step " << step;
      }
    }
  }
}

}  // namespace
