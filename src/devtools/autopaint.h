#pragma once
// The developer aid behind --autopaint: a scripted brush that repairs the whole level without a
// player. Each frame it sweeps its own paint sphere, row by row, over the first shown surface whose
// dirt counter is not yet complete. It is not a game component: its stamps are not metered or
// paid for. The run ends a few frames after the level has no union left to repair.

namespace kel {
class Scene;
}

namespace autopaint {

/// Stamps made per frame.
inline constexpr int kStampsPerFrame = 6;
/// Frames the run goes on once no union is left.
inline constexpr int kFramesAfterDone = 5;

/// One frame of the scripted brush; false once the level is done (or has no repair level).
bool Step(kel::Scene& scene);

/// Declares the --autopaint flag and adds the frame hook that runs it (once, at start-up).
void Install();

}  // namespace autopaint
