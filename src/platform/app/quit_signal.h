#pragma once

namespace kel {

/// Catches SIGINT and SIGTERM: the frame loop then saves and ends the game at the next frame.
void InstallQuitSignals();
/// True once SIGINT or SIGTERM has arrived.
bool QuitSignalled();

}  // namespace kel
