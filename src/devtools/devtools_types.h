#pragma once
// The developer aids, installed by one explicit call.

namespace kel {
class Registry;
}  // namespace kel

/// Registers the developer components (the log console, the screenshot key) and installs the
/// developer flags: --autopaint with its frame hook, --phone, and the --check command.
void RegisterDevtoolsTypes(kel::Registry& registry);
