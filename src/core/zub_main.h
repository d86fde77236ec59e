#pragma once
#include "core/zub_signals_types.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"

/// Announces the start of the level on its first tick.
class ZUB_Main : public kel::Component {
 public:
  kel::SignalBus* _signal = nullptr;

  /// Fires the level signal `start` with number 0.
  void StartLevel();
  void Inject(kel::Container& c) override;
  void FirstTick() override;
};

/// Listens to level signals and does nothing with them.
class ZUB_State : public kel::Component {
 public:
  kel::SignalBus* _signal = nullptr;

  void OnLevelChange(const ZUB_SignalLevel& signal);
  void Inject(kel::Container& c) override;
  void OnEnable() override;
  void OnDisable() override;
};
