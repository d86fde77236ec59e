#include "platform/math/float_text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kel {

#if defined(__cpp_lib_to_chars)

size_t ShortestFloatText(float f, char* out, size_t size) {
  const auto [end, ec] = std::to_chars(out, out + size, f);
  return ec == std::errc() ? static_cast<size_t>(end - out) : 0;
}

bool ParseFloatText(std::string_view text, float& out) {
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

#else

// The fewest significant digits that read back as `f`: the nearest decimal of that many digits
// reads back whenever any does, so it is the value std::to_chars gives; nine always suffice.
size_t ShortestFloatText(float f, char* out, size_t size) {
  char text[48];
  int length = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f || f != f) break;
  }
  if (length <= 0 || static_cast<size_t>(length) > size) return 0;
  std::copy(text, text + length, out);
  return static_cast<size_t>(length);
}

bool ParseFloatText(std::string_view text, float& out) {
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' || text.front() == '\n')
    return false;
  if (text.find_first_of("xX") != std::string_view::npos) return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

#endif

}  // namespace kel
