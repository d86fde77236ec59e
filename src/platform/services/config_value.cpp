/*
 * Converts a stored number or flag to the kind the caller asks for. Each reader tries the
 * alternatives in turn and ends with std::get on the last one left, which therefore cannot throw
 * for a variant that holds a value.
 */
#include "platform/services/config_value.h"

#include <cmath>
#include <limits>

namespace kel {

double ConfigValue::AsDouble() const {
  if (const double* d = std::get_if<double>(&_value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&_value)) return static_cast<double>(*i);
  return std::get<bool>(_value) ? 1.0 : 0.0;
}

int64_t ConfigValue::AsInt64() const {
  if (const int64_t* i = std::get_if<int64_t>(&_value)) return *i;
  if (const bool* b = std::get_if<bool>(&_value)) return *b ? 1 : 0;
  const double d = std::get<double>(_value);
  if (std::isnan(d)) return 0;
  // 2^63 is exact as a double; everything at or past it (or below -2^63) is held to the ends.
  constexpr double kLimit = 9223372036854775808.0;
  // The largest int64_t is 2^63 - 1, so 2^63 itself must be caught here, while -2^63 still fits
  // and passes the next test. Casting a double outside the range would be undefined; within it,
  // -2.7 becomes -2.
  if (d >= kLimit) return std::numeric_limits<int64_t>::max();
  if (d < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(d));
}

bool ConfigValue::AsBool() const {
  if (const bool* b = std::get_if<bool>(&_value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&_value)) return *i != 0;
  const double d = std::get<double>(_value);
  return !std::isnan(d) && d != 0.0;
}

}  // namespace kel
