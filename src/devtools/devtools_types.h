#pragma once
// The developer aids, installed by one explicit call.

namespace kel {
class Registry;
}  // namespace kel

/// Installs the developer aids (the --autopaint flag and its frame hook); they add no component
/// types to `registry` today.
void RegisterDevtoolsTypes(kel::Registry& registry);
