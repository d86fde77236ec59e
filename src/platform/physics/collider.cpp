/*
 * Ties a collider's life to the physics world: enabling adds it, disabling takes it out but keeps
 * its body for reuse, and destruction frees the body. `_physics` is null before the first enable
 * and after the world is gone, so later changes then only alter the fields.
 */
#include "platform/physics/collider.h"

#include "platform/physics/bullet_world.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

namespace {
uint64_t g_next_serial = 1;
}

Collider::Collider() : _serial(g_next_serial++) {}

Collider::~Collider() {
  if (_physics) _physics->Release(*this);
}

const std::string& Collider::Tag() const { return Owner().Tag(); }
void Collider::SetTag(std::string tag) { Owner().SetTag(std::move(tag)); }
bool Collider::CompareTag(std::string_view tag) const { return Owner().CompareTag(tag); }
int Collider::Layer() const { return Owner().Layer(); }

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == is_trigger) return;
  is_trigger = trigger;
  if (_physics) _physics->Refresh(*this);
}

void Collider::Refresh() {
  if (_physics) _physics->Refresh(*this);
}

bool Collider::InWorld() const { return _body && _body->in_world; }

void Collider::OnEnable() { GetScene().System<Physics>().Add(*this); }

void Collider::OnDisable() {
  if (_physics) _physics->Remove(*this);
}

void Collider::OnDestroy() {
  if (_physics) _physics->Release(*this);
  // With the link cleared, the destructor does not release a second time.
  _physics = nullptr;
}

}  // namespace kel
