#pragma once
#include "platform/scene/registry.h"

/// The feel folder's part of registration: declares the game's sound events (which the sound
/// table may name). It has no component types; feel::Install (sound_run.h) adds the run's sound.
void RegisterFeelTypes(kel::Registry& registry);
