#pragma once
// The component types of the worker, registered by one explicit call.

namespace kel {
class Registry;
}  // namespace kel

/// Adds every component type of this folder to `registry` (a second call is a registration error).
void RegisterWorkerTypes(kel::Registry& registry);
