#pragma once
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/ui/button.h"

/// A pin the "Player" picks up by touching it (it sits on the player's second child) and drops
/// with the button; after a drop it cannot be picked up for one second.
class Pin : public kel::Component {
 public:
  kel::Ref<kel::Button> button;
  /// True during the second after a drop.
  bool block = false;

  void FirstTick() override;
  void OnTriggerEnter(kel::Collider& other) override;
  void OnDestroy() override;
  /// The drop button's click.
  void Unpin();
  /// Ends the block (called one second after a drop).
  void Test();
};
