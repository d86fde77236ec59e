#pragma once
// Every component type and scene-file section of the engine, registered by one explicit call.

namespace kel {

class Registry;

/// Adds the engine's types of every platform folder to `registry`.
void RegisterPlatformTypes(Registry& registry);

}  // namespace kel
