#pragma once

namespace kel {

/// The program: parses the command line, loads the level and runs it. Returns the exit code.
int RunApp(int argc, char** argv);

}  // namespace kel
