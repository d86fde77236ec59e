#pragma once
// How a run of the game sounds: the command line's sound options, and the start, frame and end
// hooks that give every level its sound, vibration and feel (docs/sound.md).
//
//   --mute               no sound at all (the saved settings are left as they are)
//   --sounds FILE        the events-to-sounds table (assets/sounds/sounds.json by default)
//   --audio-capture FILE the run's mixed sound as a WAV file; a headless run mixes it frame by
//                        frame, in step with game time
//   --sound-trace        logs every sound event with its frame

#include <string>

#include "platform/scene/scene.h"

namespace kel {
class AppExtensions;
}

namespace feel {

/// Gives a level that has begun its sound events, dirt fade, counting money, money pops and the
/// settings panel (the start hook does this for every run, after the sound is set up).
void AttachFeel(kel::Scene& scene);
/// The default table: sounds/sounds.json in the assets folder.
std::string DefaultTable();
/// Declares the options and adds the calls that give each run its sound (once, at start-up).
void Install(kel::AppExtensions& app);

}  // namespace feel
