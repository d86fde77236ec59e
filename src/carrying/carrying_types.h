#pragma once

namespace kel {
class Registry;
}  // namespace kel

/// Registers the material carrying's component types.
void RegisterCarryingTypes(kel::Registry& registry);
