#pragma once
// The component types of the engine's paint folder, registered by one explicit call.

namespace kel {

class Registry;

/// Adds every component type of this folder to `registry` (a second call is a registration error).
void RegisterPaintTypes(Registry& registry);

}  // namespace kel
