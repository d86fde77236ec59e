#pragma once
// The one place where the program's component types and scene-file sections are registered.

namespace kel {

class Registry;

/// Registers the engine's and every game folder's types into `registry`, once at start-up (the
/// program's main and the test mains). Throws RegistrationError when a name is taken twice.
void RegisterAllTypes(Registry& registry);

}  // namespace kel
