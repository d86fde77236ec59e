#pragma once
// How a loader refuses a file: scene and prefab files, models, replays, remote values and the
// level check all say where and why in one error. Inside a loader a fault leaves its reading as a
// LoadFault and is caught at the loader's public function, which hands back the LoadError; no
// LoadFault passes that function, and none is thrown while a frame runs.

#include <cstddef>
#include <exception>
#include <string>

namespace kel {

/// Where and why a file was refused: the file, the place in it and what is wrong.
struct LoadError {
  std::string file;
  std::string pointer;  // JSON pointer (RFC 6901) into `file`; empty for the file as a whole
  std::string message;
  /// "FILE: at POINTER: MESSAGE" ("at /" for the file as a whole), on one line: control
  /// characters the file's text brought in are written as \u00XX.
  std::string ToString() const;
};

/// `text` on one line for a message: control characters (a newline in a key) are written as
/// \u00XX, so what a file holds is shown, never sent to a terminal.
std::string Printable(const std::string& text);

/// True when lists and objects nest deeper than `limit` in the JSON text `text`, counted without
/// parsing it (so that no parser recursion can run away on hostile input); stops at the first
/// opening past the limit.
bool JsonNestsDeeperThan(const std::string& text, size_t limit);

/// A loader's fault on its way out to the loader's public function, which catches it.
class LoadFault : public std::exception {
 public:
  /// The fault that `error` describes.
  explicit LoadFault(LoadError error);
  /// Throws the fault at `pointer` in `file`.
  [[noreturn]] static void Throw(std::string file, std::string pointer, std::string message);

  /// Where and why.
  const LoadError& Error() const { return _error; }
  /// The error as one line (LoadError::ToString).
  const char* what() const noexcept override { return _line.c_str(); }

 private:
  LoadError _error;
  std::string _line;
};

/// `key` escaped for a JSON pointer ("~" as "~0", "/" as "~1").
std::string PointerKey(const std::string& key);

}  // namespace kel
