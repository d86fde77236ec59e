#pragma once
// The developer log. Any thread may write; every line also goes to the feed listeners,
// called on the writing thread (the log console hands lines to the main thread itself).

#include <functional>
#include <string>
#include <string_view>

namespace kel {

enum class LogKind { error = 0, assert_ = 1, warning = 2, log = 3, exception = 4 };

/// Name of a kind as printed: "error", "assert", "warning", "log", "exception".
const char* LogKindName(LogKind kind);

struct LogLine {
  LogKind kind;
  std::string text;
  std::string trace;  // where it was written from, when known; may be empty
};

using LogListener = std::function<void(const LogLine&)>;

namespace log {

void Write(LogKind kind, std::string_view text, std::string_view trace = {});
inline void Info(std::string_view text) { Write(LogKind::log, text); }
inline void Warning(std::string_view text) { Write(LogKind::warning, text); }
inline void Error(std::string_view text) { Write(LogKind::error, text); }
inline void Assert(std::string_view text) { Write(LogKind::assert_, text); }
inline void Exception(std::string_view text) { Write(LogKind::exception, text); }

/// Adds a feed listener; returns an id for RemoveListener. Listeners may be called on any thread.
int AddListener(LogListener listener);
void RemoveListener(int id);

/// Whether lines are echoed to standard error (on in the program, off in tests by default).
void SetEcho(bool echo);

}  // namespace log
}  // namespace kel
