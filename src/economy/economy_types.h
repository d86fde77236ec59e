#pragma once

namespace kel {
class Registry;
}  // namespace kel

/// Registers the economy's component and record types.
void RegisterEconomyTypes(kel::Registry& registry);
