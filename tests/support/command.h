#pragma once
#include <string>
#include <vector>

namespace test {

/// Runs a command, returns its exit code and fills `output` with its standard error and output.
int RunCommand(const std::string& command, std::string& output);

/// Runs `args[0]` with the rest as its arguments (no shell), fills `output` with its standard
/// error and output, and returns its wait status (WIFEXITED / WIFSIGNALED tell how it ended), or
/// -1 when it could not be started. Safe to call from several threads at once.
int RunProgram(const std::vector<std::string>& args, std::string& output);

}  // namespace test
