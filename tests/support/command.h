#pragma once
#include <string>

namespace test {

/// Runs a command, returns its exit code and fills `output` with its standard error and output.
int RunCommand(const std::string& command, std::string& output);

}  // namespace test
