/*
 * Sends the level's opening signal over the bus on the first tick, and keeps a second component
 * subscribed to level signals while it is enabled. Both take the bus in Inject and stay silent
 * without one.
 */
#include "core/zub_main.h"

#include "platform/compose/container.h"
#include "platform/scene/registry.h"

void ZUB_Main::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

void ZUB_Main::FirstTick() { StartLevel(); }

void ZUB_Main::StartLevel() {
  if (_signal) _signal->Fire(ZUB_SignalLevel(ZUB_LevelState::start, 0));
}

void ZUB_State::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

void ZUB_State::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_State::OnLevelChange>(this);
}

void ZUB_State::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_State::OnLevelChange>(this);
}

void ZUB_State::OnLevelChange(const ZUB_SignalLevel&) {}

