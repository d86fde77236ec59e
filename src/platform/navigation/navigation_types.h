#pragma once
// The component types and the scene-file section of the engine's navigation folder, registered by
// one explicit call.

namespace kel {

class Registry;

/// Adds every component type of this folder to `registry` (a second call is a registration error).
void RegisterNavigationTypes(Registry& registry);

}  // namespace kel
