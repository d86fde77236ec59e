/*
 * Turns a loader's fault into one printable line, and helps loaders with pointer escaping and a
 * nesting check on raw text. LoadFault::Throw gathers the parts into a LoadError, from which the
 * constructor builds the line that what() returns.
 */
#include "platform/scene/load_error.h"

#include <utility>

namespace kel {

std::string LoadError::ToString() const {
  std::string s = file;
  s += ": at ";
  s += pointer.empty() ? "/" : pointer;
  s += ": ";
  s += message;
  // Messages quote what the files hold: control characters are shown, never sent to a terminal.
  return Printable(s);
}

std::string Printable(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative, fail the 0x20 test and index
    // kHex below zero.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
    } else {
      shown += "\\u00";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

bool JsonNestsDeeperThan(const std::string& text, size_t limit) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, the third opening in "[[[" returns true.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// _error is declared before _line, so it is already filled when ToString reads it.
LoadFault::LoadFault(LoadError error) : _error(std::move(error)), _line(_error.ToString()) {}

void LoadFault::Throw(std::string file, std::string pointer, std::string message) {
  throw LoadFault(LoadError{std::move(file), std::move(pointer), std::move(message)});
}

// One pass over the key, so an added "~" is not escaped again: "a/b~c" gives "a~1b~0c".
std::string PointerKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

}  // namespace kel
