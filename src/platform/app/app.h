#pragma once

namespace kel {

class AppExtensions;

/// The program: parses the command line (the program's own options and those `extensions`
/// declares), loads the level and runs it, calling the extensions' lists at each stage. Returns
/// the exit code.
int RunApp(int argc, char** argv, const AppExtensions& extensions);

}  // namespace kel
