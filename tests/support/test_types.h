#pragma once
// Test support: the one registration every test program starts with, and a way for a test file to
// add its own component types to the program's registry.

namespace kel {
class Registry;
}  // namespace kel

namespace test {

/// Registers the program's types and the support types (Recorder); the test main calls it once.
void RegisterProgramTypes(kel::Registry& registry);
/// Adds a test file's own types to the program's registry the first time it is called with `add`
/// (a fixture's SetUpTestSuite calls it; the same function is never registered twice).
void UseTypes(void (*add)(kel::Registry&));

}  // namespace test
