#pragma once
// The developer aids, added to the program by explicit calls: their component types, and their
// command-line flags with the calls that act on them.

namespace kel {
class AppExtensions;
class Registry;
}  // namespace kel

/// Registers the developer components (the log console, the screenshot key).
void RegisterDevtoolsTypes(kel::Registry& registry);

namespace devtools {

/// Declares the developer flags and adds their calls to the run: --autopaint (the scripted
/// brush) and --phone (developer input taken as a phone takes it).
void Install(kel::AppExtensions& app);

}  // namespace devtools
