#pragma once
// The component types of road repair, registered by one explicit call.

namespace kel {
class Registry;
}  // namespace kel

/// Adds every component type of this folder to `registry` (a second call is a registration error).
void RegisterRepairTypes(kel::Registry& registry);
