#pragma once

namespace kel {
class Registry;
}  // namespace kel

/// Registers the helper bots' component types.
void RegisterBotsTypes(kel::Registry& registry);
