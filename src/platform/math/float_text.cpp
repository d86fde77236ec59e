#include "platform/math/float_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kel {

namespace {

// The decimal digits and exponent of a value with `digits` significant digits: `mantissa` (no
// leading zero) times 10^(exponent - digits + 1).
struct Decimal {
  int64_t mantissa = 0;
  int digits = 1;
  int exponent = 0;
  std::string Scientific(bool negative) const {
    const std::string d = std::to_string(mantissa);
    std::string text = negative ? "-" : "";
    text += d[0];
    if (d.size() > 1) text += "." + d.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + e;
  }
  double Value() const { return std::strtod(Scientific(false).c_str(), nullptr); }
};

// The nearest decimal of `digits` significant digits to |f| and its neighbours one unit in the
// last digit below and above (a power of two's lower neighbours are closer together than its
// upper ones, so the nearest may not read back where a neighbour does).
void Candidates(float f, int digits, Decimal out[3]) {
  char sci[48];
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, std::fabs(static_cast<double>(f)));
  const char* e = std::strchr(sci, 'e');
  Decimal nearest;
  nearest.digits = digits;
  nearest.exponent = std::atoi(e + 1);
  for (const char* c = sci; c < e; ++c) {
    if (*c >= '0' && *c <= '9') nearest.mantissa = nearest.mantissa * 10 + (*c - '0');
  }
  int64_t top = 1;
  for (int i = 1; i < digits; ++i) top *= 10;  // the smallest mantissa of `digits` digits
  out[0] = out[1] = out[2] = nearest;
  out[1].mantissa -= 1;
  if (out[1].mantissa < top) out[1].mantissa = top * 10 - 1, out[1].exponent -= 1;
  out[2].mantissa += 1;
  if (out[2].mantissa >= top * 10) out[2].mantissa = top, out[2].exponent += 1;
}

}  // namespace

// As std::to_chars writes a float: the fewest significant digits that read back as `f` (the
// nearest such decimal), in scientific notation or in fixed, whichever is shorter, fixed on a
// tie; a whole number in fixed shows every digit of the float's exact value (then the nearest
// text of that length).
size_t ShortestFloatTextByPrintf(float f, char* out, size_t size) {
  std::string text;
  const bool negative = std::signbit(f);
  if (!std::isfinite(f)) {
    text = std::isnan(f) ? (negative ? "-nan" : "nan") : negative ? "-inf" : "inf";
  } else if (f == 0.0f) {
    text = negative ? "-0" : "0";
  } else {
    const double exact = std::fabs(static_cast<double>(f));
    Decimal best;
    bool found = false;
    for (int digits = 1; digits <= 9 && !found; ++digits) {
      Decimal c[3];
      Candidates(f, digits, c);
      // The nearest (printf rounds exactly, ties to even, as to_chars does) when it reads back;
      // else the neighbour that does, the nearer if both.
      for (int i = 0; i < 3 && !(found && i > 0 && best.mantissa == c[0].mantissa); ++i) {
        const Decimal& d = c[i];
        if (d.mantissa <= 0 || std::strtof(d.Scientific(negative).c_str(), nullptr) != f) continue;
        if (!found || std::fabs(d.Value() - exact) < std::fabs(best.Value() - exact)) best = d;
        found = true;
      }
    }
    const std::string sci = best.Scientific(negative);
    const int x = best.exponent, p = best.digits, sign = negative ? 1 : 0;
    const int fixed_length = sign + (x >= 0 ? (x >= p - 1 ? x + 1 : p + 1) : 2 + (-x - 1) + p);
    if (fixed_length > static_cast<int>(sci.size())) {
      text = sci;
    } else if (x >= p - 1) {
      char whole[64];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(f));
      text = whole;
    } else {
      const std::string d = std::to_string(best.mantissa);
      text = negative ? "-" : "";
      if (x >= 0) text += d.substr(0, static_cast<size_t>(x) + 1) + "." + d.substr(static_cast<size_t>(x) + 1);
      else text += "0." + std::string(static_cast<size_t>(-x - 1), '0') + d;
    }
  }
  if (text.empty() || text.size() > size) return 0;
  std::copy(text.begin(), text.end(), out);
  return text.size();
}

bool ParseFloatTextByStrtof(std::string_view text, float& out) {
  // strtof also takes leading space, a '+' and hexadecimal, which from_chars refuses.
  if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  if (text.find_first_of("xXpP") != std::string_view::npos) return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  // Out of range is a result that overflowed or underflowed to zero; a subnormal one stands.
  if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) return false;
  out = value;
  return true;
}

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

size_t ShortestFloatText(float f, char* out, size_t size) { return ShortestFloatTextByPrintf(f, out, size); }
bool ParseFloatText(std::string_view text, float& out) { return ParseFloatTextByStrtof(text, out); }

#endif

}  // namespace kel
