/*
 * Switches a pin between carried and dropped: trigger contact attaches it and shows the button,
 * whose click detaches it and starts a delay that Test ends.
 */
#include "prototype/pin.h"

#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

void Pin::FirstTick() {
  if (button) button->on_click.Subscribe<&Pin::Unpin>(this);
}

void Pin::OnDestroy() {
  if (button) button->on_click.Unsubscribe<&Pin::Unpin>(this);
}

void Pin::OnTriggerEnter(kel::Collider& other) {
  if (!other.CompareTag("Player") || block) return;
  // The player's object carries it on its second child; without one it is left where it is.
  if (other.transform().ChildCount() < 2) return;
  kel::Transform* holder = other.transform().GetChild(1);
  if (button) button->Owner().SetActive(true);
  // The parent comes first, because the zeroed local position and rotation are relative to it.
  transform().SetParent(holder);
  transform().SetLocalPosition(kel::Vec3(0.0f));
  transform().SetLocalEuler(kel::Vec3(0.0f));
}

void Pin::Unpin() {
  transform().SetParent(nullptr);
  if (button) button->Owner().SetActive(false);
  // Without the block, a new contact right after the drop would pick the pin up again.
  block = true;
  Invoke<&Pin::Test>(this, 1.0f);
}

void Pin::Test() { block = false; }

