#pragma once
// Helper bots on a navigation mesh: a 40 x 40 floor, a repair level of one union of two blocks
// (each one painted rock stage 4 x 4 units, never finished, and two points), the painter, the
// chooser, and bots built like the player's worker: a root with the agent, the bot and a heap, a
// view whose second view carries a brush paying from that heap. Frames are 1/60 s.

#include <string>
#include <vector>

#include "bots/zub_ai.h"
#include "bots/zub_bot.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_piece.h"
#include "core/zub_pull.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/paint/change_counter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene.h"
#include "repair/zub_block.h"
#include "repair/zub_block_union.h"
#include "repair/zub_brush.h"
#include "repair/zub_dirty.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "repair/zub_stage.h"
#include "support/game_rig.h"
#include "worker/zub_animation.h"
#include "worker/zub_equipment.h"

namespace bots {

using test::kDt;

/// One worker body: the view (ZUB_Animation) of `root`, view 1 and 2 carrying a rock and an
/// asphalt brush that pay from `heap` (none: painting is free).
inline ZUB_Animation* AddWorkerBody(kel::Scene& scene, kel::SceneObject* root, ZUB_Heap* heap, int32_t price_one) {
  kel::SceneObject* body = scene.CreateObject("View", root);
  auto* view = body->AddComponent<ZUB_Animation>();
  ZUB_BrusView on_foot;
  on_foot.MAIN_SPEED = 3.0f;
  view->VIEW_LIST.push_back(on_foot);
  for (ZUB_BrushType type : {ZUB_BrushType::rock, ZUB_BrushType::asphalt}) {
    kel::SceneObject* gear = scene.CreateObject(type == ZUB_BrushType::rock ? "Shovel" : "Bucket", body);
    gear->SetActive(false);
    ZUB_BrusView entry;
    entry.MAIN_SPEED = 3.0f;
    entry.SLOW_EFFECT = 1.0f;
    entry.VIEW = gear->AddComponent<ZUB_Equipment>();
    kel::SceneObject* b = scene.CreateObject("Brush", gear);
    b->transform().SetLocalPosition(kel::Vec3(0, 0.5f, 0));
    b->AddComponent<kel::PaintSphere>()->radius = 0.6f;
    auto* brush = b->AddComponent<ZUB_Brush>();
    brush->_type = type;
    brush->HEAP = heap;
    brush->PRICE_ONE = price_one;
    view->VIEW_LIST.push_back(entry);
  }
  return view;
}

struct Bot {
  ZUB_Bot* bot;
  ZUB_Heap* heap;
  kel::NavAgent* agent;
  ZUB_Animation* view;
  ZUB_PullItemObserver* start;
  ZUB_PullItemObserver* full;
  kel::Vec3 Position() const { return bot->transform().Position(); }
  ZUB_PullItemObserver* Target() const { return bot->_current_target.Get(); }
};

struct Rig : test::GameRig {
  ZUB_Painter* painter;
  ZUB_AI* ai;
  ZUB_Repair* repair;
  ZUB_BlockUnion* block_union;
  std::vector<ZUB_Block*> blocks;
  std::vector<kel::ChangeCounter*> counters;

  Rig() {
    painter = scene.CreateObject("Painter", staging)->AddComponent<ZUB_Painter>();
    installer->PAINTER = painter;
    ai = scene.CreateObject("Chooser", staging)->AddComponent<ZUB_AI>();

    kel::SceneObject* floor = scene.CreateObject("Floor", staging);
    floor->transform().SetPosition(kel::Vec3(0, -0.5f, 0));
    floor->AddComponent<kel::BoxCollider>()->size = kel::Vec3(40, 1, 40);
    floor->AddComponent<kel::NavWalkable>();

    kel::SceneObject* road = scene.CreateObject("Road", staging);
    repair = road->AddComponent<ZUB_Repair>();
    installer->REPAIR = repair;
    kel::SceneObject* u = scene.CreateObject("Union", road);
    u->SetActive(false);
    block_union = u->AddComponent<ZUB_BlockUnion>();
    repair->BLOCKS.push_back(block_union);
    AddBlock(u, "A", kel::Vec3(-8, 0, -5));
    AddBlock(u, "B", kel::Vec3(-8, 0, 5));
  }

  void AddBlock(kel::SceneObject* u, const std::string& name, kel::Vec3 at) {
    kel::SceneObject* o = scene.CreateObject(name, u);
    o->transform().SetPosition(at);
    auto* b = o->AddComponent<ZUB_Block>();
    for (float dx : {-1.2f, 1.2f}) {
      kel::SceneObject* p = scene.CreateObject("Point", o);
      p->transform().SetLocalPosition(kel::Vec3(dx, 0, 0));
      b->POINTS.push_back(p->AddComponent<ZUB_PullItemObserver>());
    }
    kel::SceneObject* s = scene.CreateObject("Rock", o);
    s->SetActive(false);
    auto* stage = s->AddComponent<ZUB_Stage>();
    stage->BRUSH_FOR_ME = ZUB_BrushType::rock;
    auto* mesh = s->AddComponent<kel::MeshHolder>();
    mesh->mesh.shape = "plane";
    mesh->mesh.size = {4.0f, 4.0f};
    mesh->mesh.up = "y";
    auto* surface = s->AddComponent<kel::PaintableSurface>();
    surface->width = 32;
    surface->height = 32;
    counters.push_back(s->AddComponent<kel::ChangeCounter>());
    s->AddComponent<ZUB_Dirty>()->MAX = 100000;  // never finished
    b->START_STAGE = stage;
    b->STAGES.push_back(stage);
    blocks.push_back(b);
  }

  ZUB_PullItemObserver* Point(const std::string& name, kel::Vec3 at) {
    kel::SceneObject* o = scene.CreateObject(name, staging);
    o->transform().SetPosition(at);
    return o->AddComponent<ZUB_PullItemObserver>();
  }

  /// A bot at `at` with brush view `id` (1 rock, 2 asphalt), its heap of `pieces` carried pieces
  /// out of 20 slots, and its own start and refill points.
  Bot AddBot(const std::string& name, kel::Vec3 at, int32_t id, int pieces, kel::Vec3 start_at, kel::Vec3 full_at,
             int32_t price_one = 1000000) {
    Bot b;
    b.start = Point(name + " start", start_at);
    b.full = Point(name + " refill", full_at);
    kel::SceneObject* root = scene.CreateObject(name, staging);
    root->transform().SetPosition(at);
    b.agent = root->AddComponent<kel::NavAgent>();
    b.agent->speed = 3.0f;
    b.agent->stopping_distance = 0.3f;
    b.heap = root->AddComponent<ZUB_Heap>();
    b.heap->LEVELS = {20};
    for (int i = 0; i < 20; ++i) {
      kel::SceneObject* slot = scene.CreateObject("Slot", root);
      slot->SetActive(false);
      b.heap->ROCKS.push_back(slot->AddComponent<ZUB_Piece>());
    }
    b.bot = root->AddComponent<ZUB_Bot>();
    b.bot->START_PNT = b.start;
    b.bot->FULL_PNT = b.full;
    b.bot->AI = ai;
    b.bot->ID = id;
    b.view = AddWorkerBody(scene, root, b.heap, price_one);
    carry.push_back({b.heap, pieces});
    return b;
  }

  void Begin() {
    Compose();
    for (auto& [heap, pieces] : carry) {
      heap->_stack.clear();
      heap->_ready.clear();
      for (int i = 0; i < pieces; ++i) heap->_ready.push_back(heap->ROCKS[static_cast<size_t>(i)]);
    }
    Frame();
  }

  std::vector<std::pair<ZUB_Heap*, int>> carry;
};

}  // namespace bots
