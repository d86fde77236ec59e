#pragma once
#include <string>

/// One thing the level checker found: where in the level file (a JSON pointer, RFC 6901; empty
/// for the file as a whole) and what would break.
struct LevelProblem {
  std::string pointer;
  std::string message;
};
