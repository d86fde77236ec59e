#pragma once
// Where in the source a call was written, taken as a defaulted argument:
//
//   void Add(std::string name, SourcePlace where = SourcePlace::Current());
//
// Like std::source_location, which some compilers we build with (clang 14 with GCC 12's library,
// for fuzzing) cannot provide.

namespace kel {

class SourcePlace {
 public:
  /// The place of the call that evaluates this default argument.
  static constexpr SourcePlace Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return SourcePlace(file, line);
  }
  constexpr const char* file_name() const { return _file; }
  constexpr unsigned line() const { return _line; }

 private:
  constexpr SourcePlace(const char* file, unsigned line) : _file(file), _line(line) {}
  const char* _file;
  unsigned _line;
};

}  // namespace kel
