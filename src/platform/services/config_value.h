#pragma once
// One value of the remote configuration, as stored (boxed) and as read back.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace kel {

/// A value handed to or held by the remote configuration: a number or a flag.
using BoxedValue = std::variant<double, int64_t, bool>;
/// Keys and their values, as defaults are handed over or as the remote side holds them.
using ConfigDictionary = std::map<std::string, BoxedValue>;

/// The value of one key, readable as any of the three kinds whatever kind it was stored as.
class ConfigValue {
 public:
  /// Where the value came from.
  enum class Source { none, default_value, remote };

  /// A key the configuration does not hold: reads 0, 0 and false.
  ConfigValue() = default;
  ConfigValue(BoxedValue value, Source source) : _value(value), _source(source) {}

  /// A number as it stands; a flag as 1 or 0.
  double AsDouble() const;
  /// An integer as it stands; a double cut towards zero and held to the 64-bit range (NaN
  /// reads 0); a flag as 1 or 0.
  int64_t AsInt64() const;
  /// A flag as it stands; a number is true when it is not zero (NaN reads false).
  bool AsBool() const;
  Source GetSource() const { return _source; }

 private:
  BoxedValue _value = int64_t{0};
  Source _source = Source::none;
};

}  // namespace kel
