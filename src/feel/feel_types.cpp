/*
 * Forwards registration to the sound event declarations, leaving the registry untouched.
 */
#include "feel/feel_types.h"

#include "feel/game_sounds.h"

void RegisterFeelTypes(kel::Registry&) { GameSounds::DeclareEvents(); }
