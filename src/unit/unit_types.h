#pragma once

namespace kel {
class Registry;
}  // namespace kel

/// Registers the worker's unit: its material stations and its root.
void RegisterUnitTypes(kel::Registry& registry);
