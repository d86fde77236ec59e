#pragma once
// A worker with a heap of slots, a material source and a rock pool on the shared game rig;
// frames are one physics step long (Step), so each frame is one step of the heap.

#include <string>
#include <vector>

#include "carrying/zub_heap.h"
#include "carrying/zub_piece.h"
#include "carrying/zub_sources.h"
#include "core/zub_pull.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene.h"
#include "support/game_rig.h"

namespace carry {

struct Rig : test::GameRig {
  ZUB_Pull* pool;
  kel::SceneObject* pooled;  // the pooled-object parent
  kel::SceneObject* worker;
  ZUB_Heap* heap;
  kel::SceneObject* source;
  kel::SceneObject* source_mark;  // carries the ZUB_Sources, below the trigger's object
  std::vector<ZUB_Piece*> slots;
  int full = 0;
  int empty = 0;

  /// `n` slots 0.3 apart, one unit above the worker, all hidden.
  explicit Rig(int n = 8, bool cheat = false) : GameRig(Options{.cheat = cheat}) {
    pooled = scene.CreateObject("Pooled", staging);
    kel::SceneObject* templates = scene.CreateObject("Templates", staging);
    templates->SetActive(false);
    kel::SceneObject* rock = scene.CreateObject("Rock", templates);
    rock->AddComponent<ZUB_Piece>();
    pool = scene.CreateObject("Rock pool", staging)->AddComponent<ZUB_Pull>();
    pool->TEMPLATE = rock;
    pool->PRECREATED_NUM = 4;
    installer->ROCK = pool;
    installer->PARENT = &pooled->transform();

    worker = scene.CreateObject("Worker", staging);
    worker->transform().SetPosition(kel::Vec3(20.0f, 0.0f, 0.0f));  // outside the source
    worker->AddComponent<kel::SphereCollider>();
    heap = worker->AddComponent<ZUB_Heap>();
    for (int i = 0; i < n; ++i) {
      kel::SceneObject* o = scene.CreateObject("Slot " + std::to_string(i), worker);
      o->SetActive(false);
      o->transform().SetLocalPosition(kel::Vec3(0.3f * static_cast<float>(i), 1.0f, 0.0f));
      slots.push_back(o->AddComponent<ZUB_Piece>());
      heap->ROCKS.push_back(slots.back());
    }
    heap->LEVELS = {n};
    heap->EVT_HEAP_FULL.Subscribe(&full, [](void* ctx) { ++*static_cast<int*>(ctx); });
    heap->EVT_HEAP_EMPTY.Subscribe(&empty, [](void* ctx) { ++*static_cast<int*>(ctx); });

    source = scene.CreateObject("Source", staging);
    auto* box = source->AddComponent<kel::BoxCollider>();
    box->size = kel::Vec3(4.0f);
    box->SetIsTrigger(true);
    source_mark = scene.CreateObject("Mark", source);
    source_mark->transform().SetLocalPosition(kel::Vec3(0.0f, 5.0f, 0.0f));
    source_mark->AddComponent<ZUB_Sources>();
  }

  void Begin() { Compose(); }
  /// Moves the worker into the source and runs the step that reports the entering; the heap
  /// takes pieces on the steps it stays there, from the next one on.
  void EnterSource() {
    worker->transform().SetPosition(kel::Vec3(0.0f, 0.0f, 0.0f));
    Step();
  }
  void LeaveSource() { worker->transform().SetPosition(kel::Vec3(20.0f, 0.0f, 0.0f)); }

  /// Slot numbers in a list of the heap, in list order ("5 6 4 3").
  static std::string Names(const std::vector<kel::Ref<ZUB_Piece>>& list) {
    std::string out;
    for (const auto& p : list) {
      if (!out.empty()) out += " ";
      out += p ? p->Owner().Name().substr(5) : "?";
    }
    return out;
  }
  /// Copies under the pooled-object parent that are shown (flying to a brush).
  std::vector<ZUB_Piece*> FlyingCopies() const {
    std::vector<ZUB_Piece*> out;
    for (size_t i = 0; i < pooled->ChildCount(); ++i) {
      kel::SceneObject* o = pooled->Child(i);
      if (o->IsShown()) out.push_back(o->GetComponent<ZUB_Piece>());
    }
    return out;
  }
};

}  // namespace carry
