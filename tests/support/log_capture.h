#pragma once
// Test support: the lines written to the developer log while a capture lives.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/log.h"

namespace test {

/// Captures log lines (from any thread) while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// The text of every line so far, in order.
  std::vector<std::string> Texts() const;
  /// The text of every line of that kind so far, in order.
  std::vector<std::string> Texts(kel::LogKind kind) const;
  /// Lines whose text contains `part`.
  size_t Count(std::string_view part) const;
  bool Contains(std::string_view part) const { return Count(part) > 0; }
  /// Forgets the lines so far.
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<kel::LogLine> _lines;
  int _id = 0;
};

}  // namespace test
