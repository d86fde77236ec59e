#pragma once
// The services' components, installed by one explicit call.

namespace kel {
class Registry;
}  // namespace kel

/// Registers RemoteConfigManager.
void RegisterServicesTypes(kel::Registry& registry);
