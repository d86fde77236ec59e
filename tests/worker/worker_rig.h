/*
 * Builds a playable worker scene in code and gives tests handles to its parts. The Rig constructor
 * creates the stations first, then the worker's root, heap, view and model, because later objects
 * hold pointers to earlier ones. View ids tie the pieces together: the same number picks the
 * clips, marker, equipment and station of a view. The constructor only wires objects; Begin
 * composes the scene and runs the first frame, so a test can adjust fields between the two.
 */
#pragma once
// The player's worker built in code on the shared game rig: a root with the
// character mover, driver, unit and heap; a view with five views (none, rock and asphalt carried,
// rock and asphalt station equipment), each equipment with a brush; a model with its clip player;
// the input, painter and storage. Frames are 1/60 s unless a test says otherwise.

#include <string>
#include <vector>

#include "carrying/zub_heap.h"
#include "carrying/zub_piece.h"
#include "unit/zub_stack.h"
#include "unit/zub_unit.h"
#include "platform/input/input_state.h"
#include "platform/motion/animation_clip.h"
#include "platform/motion/animation_player.h"
#include "platform/motion/particle_effect.h"
#include "platform/paint/paint_sphere.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/scene/scene.h"
#include "repair/zub_brush.h"
#include "repair/zub_painter.h"
#include "support/game_rig.h"
#include "core/izub_display.h"
#include "worker/zub_animation.h"
#include "worker/zub_driver.h"
#include "worker/zub_equipment.h"
#include "worker/zub_input.h"

namespace wk {

using test::kDt;

/// A display whose shop panel a test opens and closes.
class TestDisplay : public IZUB_Display {
 public:
  // Read afresh on each IsBusy call, so a test can flip it between frames.
  bool busy = false;
  bool IsBusy() const override { return busy; }
};

// The raw pointers are handles to objects created through the scene. Markers are indexed by view
// id, but equipment and brushes by id - 1, since view 0 has neither: the rock station's marker is
// markers[3] and its brush is brushes[2].
struct Rig : test::GameRig {
  TestDisplay display;
  ZUB_Input* input;
  ZUB_Painter* painter;
  kel::SceneObject* root;
  kel::CharacterMover* mover;
  ZUB_Driver* driver;
  ZUB_Unit* unit;
  ZUB_Heap* heap;
  ZUB_Animation* view;
  kel::AnimationPlayer* anim;
  std::vector<ZUB_Equipment*> equipment;  // by view id - 1
  std::vector<ZUB_Brush*> brushes;        // by view id - 1
  std::vector<kel::SceneObject*> markers;  // by view id
  ZUB_Stack* rock_station;
  ZUB_Stack* asphalt_station;

  // Without with_display the constructor binds no IZUB_Display, which lets a test run the worker
  // with no shop panel at all.
  explicit Rig(bool with_display = false) {
    input = scene.CreateObject("Input", staging)->AddComponent<ZUB_Input>();
    installer->INPUT = input;
    painter = scene.CreateObject("Painter", staging)->AddComponent<ZUB_Painter>();
    installer->PAINTER = painter;
    if (with_display) scene.GetContainer().Bind<IZUB_Display>(&display);

    // The floor the worker drives on.
    kel::SceneObject* floor = scene.CreateObject("Floor", staging);
    // The box is one unit high, so lowering it by half puts its top face at y = 0, the height of
    // the worker's root.
    floor->transform().SetPosition(kel::Vec3(0, -0.5f, 0));
    floor->AddComponent<kel::BoxCollider>()->size = kel::Vec3(200, 1, 200);

    // The ids 3 and 4 must match the view ids that the loop below gives to the station equipment.
    rock_station = Station("Rock station", ZUB_BrushType::rock, 3, kel::Vec3(-30, 0, 0));
    asphalt_station = Station("Asphalt station", ZUB_BrushType::asphalt, 4, kel::Vec3(30, 0, 0));

    root = scene.CreateObject("Worker", staging);
    root->transform().SetPosition(kel::Vec3(0, 0, 0));
    mover = root->AddComponent<kel::CharacterMover>();
    mover->center = kel::Vec3(0, 1, 0);
    driver = root->AddComponent<ZUB_Driver>();
    unit = root->AddComponent<ZUB_Unit>();
    unit->ROCK = rock_station;
    unit->ASPHALT = asphalt_station;
    heap = root->AddComponent<ZUB_Heap>();
    // The single level equals the number of slots created below; change both together.
    heap->LEVELS = {100};
    for (int i = 0; i < 100; ++i) {
      kel::SceneObject* slot = scene.CreateObject("Slot " + std::to_string(i), root);
      slot->SetActive(false);
      heap->ROCKS.push_back(slot->AddComponent<ZUB_Piece>());
    }

    kel::SceneObject* body = scene.CreateObject("View", root);
    view = body->AddComponent<ZUB_Animation>();
    view->JUMP = "worker#jump";
    kel::SceneObject* model = scene.CreateObject("Model", body);
    scene.CreateObject("Pose", model);
    // AddClip adds to this player, so it has to be set before the first clip is made.
    anim = model->AddComponent<kel::AnimationPlayer>();
    AddClip("worker#jump", false);
    for (int id = 0; id < 5; ++id) {
      AddClip("worker#idle" + std::to_string(id), true);
      AddClip("worker#run" + std::to_string(id), true);
    }
    const char* names[] = {"Rock", "Asphalt", "Rock station", "Asphalt station"};
    for (int id = 0; id < 5; ++id) {
      kel::SceneObject* marker = scene.CreateObject("Marker " + std::to_string(id), body);
      marker->transform().SetLocalPosition(kel::Vec3(0, 0.1f * static_cast<float>(id), 0));
      markers.push_back(marker);
      ZUB_BrusView v;
      v.RAD = 0.4f + 0.1f * static_cast<float>(id);
      v.ANGLE_SPEED = 360.0f;
      v.MAIN_SPEED = 6.0f;
      v.SLOW_EFFECT = 0.5f;
      v.POS = &marker->transform();
      v.IDLE = "worker#idle" + std::to_string(id);
      v.RUN = "worker#run" + std::to_string(id);
      // View 0 is the empty-handed one: it gets a marker and clips, but its VIEW is not set here.
      if (id > 0) {
        kel::SceneObject* e = scene.CreateObject(names[id - 1], body);
        e->SetActive(false);
        auto* eq = e->AddComponent<ZUB_Equipment>();
        // Only the station views get a stack. The link goes both ways, as the station's
        // SPEED_UPDATE points back at the same equipment.
        if (id == 3) eq->STACK = rock_station;
        if (id == 4) eq->STACK = asphalt_station;
        if (id >= 3) (id == 3 ? rock_station : asphalt_station)->SPEED_UPDATE = eq;
        kel::SceneObject* b = scene.CreateObject("Brush", e);
        b->AddComponent<kel::PaintSphere>();
        auto* brush = b->AddComponent<ZUB_Brush>();
        // Odd ids are rock and even ids asphalt: 1 and 3 against 2 and 4.
        brush->_type = id % 2 == 1 ? ZUB_BrushType::rock : ZUB_BrushType::asphalt;
        brush->HEAP = heap;
        brush->SLOW_PART = b->AddComponent<kel::ParticleEffect>();
        equipment.push_back(eq);
        brushes.push_back(brush);
        v.VIEW = eq;
      }
      // Pushed in id order, so a view's index in VIEW_LIST equals its id.
      view->VIEW_LIST.push_back(v);
    }
  }

  /// A clip one second long that moves the model's "Pose" child (never the model itself).
  void AddClip(const std::string& name, bool loop) {
    auto clip = std::make_shared<kel::AnimationClip>(name, loop);
    kel::AnimationChannel channel;
    // Must match the name of the model's child created in the constructor.
    channel.target = "Pose";
    channel.times = {0.0f, 1.0f};
    channel.values = {glm::vec4(0.0f), glm::vec4(0.0f, 0.1f, 0.0f, 0.0f)};
    std::string error;
    clip->AddChannel(channel, error);
    anim->AddClip(std::move(clip));
  }

  ZUB_Stack* Station(const std::string& name, ZUB_BrushType type, int32_t id, kel::Vec3 at) {
    kel::SceneObject* o = scene.CreateObject(name, staging);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<kel::BoxCollider>();
    box->size = kel::Vec3(3, 3, 3);
    // A trigger reports overlap without blocking the mover. The box reaches 1.5 units each way, so
    // the rock station at x = -30 spans -31.5 to -28.5, well away from the worker's start at the
    // origin.
    box->SetIsTrigger(true);
    auto* stack = o->AddComponent<ZUB_Stack>();
    stack->BRUSH_TYPE = type;
    stack->VIEW_ID = id;
    stack->VIEW = scene.CreateObject("Parked", o);
    kel::SceneObject* pos = scene.CreateObject("Place", o);
    pos->transform().SetLocalPosition(kel::Vec3(0, 0, 2));
    pos->transform().SetLocalEuler(kel::Vec3(0, 90, 0));
    stack->POS = &pos->transform();
    return stack;
  }

  void Begin() {
    Compose();
    Frame();
  }
  kel::InputState& In() { return scene.System<kel::InputState>(); }
  /// Yaw of the view in degrees, in [0, 360).
  float Yaw() const { return kel::ToEuler(view->transform().Rotation()).y; }
  // Replaces the whole rotation, so any pitch or roll of the view is reset to zero.
  void SetYaw(float yaw) { view->transform().SetRotation(kel::FromEuler(kel::Vec3(0, yaw, 0))); }
  /// Carries `n` pieces (without flying copies): the first n slots are filled.
  void Carry(int n) {
    // Both lists are emptied first, so the call sets the load instead of adding to it: Carry(5)
    // then Carry(3) leaves three pieces, and Carry(0) none.
    heap->_stack.clear();
    heap->_ready.clear();
    // The index wraps at the slot count, so with 100 slots the 101st piece is slot 0 again, listed
    // twice.
    for (int i = 0; i < n; ++i) heap->_ready.push_back(heap->ROCKS[static_cast<size_t>(i) % heap->ROCKS.size()]);
  }
  kel::Vec3 Position() const { return root->transform().Position(); }
};

}  // namespace wk
