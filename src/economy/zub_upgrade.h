#pragma once
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"

/// A trigger volume in the world that opens the shop panel (an interface signal `open_shop`)
/// when the player's unit walks into it. Bots, which have no unit, never open it.
class ZUB_Upgrade : public kel::Component {
 public:
  kel::SignalBus* _signal = nullptr;

  void Inject(kel::Container& c) override;
  void OnTriggerEnter(kel::Collider& other) override;
};
