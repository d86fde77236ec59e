#include "platform/scene/load_error.h"

#include <utility>

namespace kel {

std::string LoadError::ToString() const {
  std::string s = file;
  s += ": at ";
  s += pointer.empty() ? "/" : pointer;
  s += ": ";
  s += message;
  return s;
}

LoadFault::LoadFault(LoadError error) : _error(std::move(error)), _line(_error.ToString()) {}

void LoadFault::Throw(std::string file, std::string pointer, std::string message) {
  throw LoadFault(LoadError{std::move(file), std::move(pointer), std::move(message)});
}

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
