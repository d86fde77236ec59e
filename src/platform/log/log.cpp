/*
 * Hands a log line to standard error, if echo is on, and then to the listeners, on the thread that
 * wrote it. One shared Feed holds the listeners and the echo switch, and its mutex guards both.
 */
#include "platform/log/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace kel {

const char* LogKindName(LogKind kind) {
  switch (kind) {
    case LogKind::error: return "error";
    case LogKind::assert_: return "assert";
    case LogKind::warning: return "warning";
    case LogKind::log: return "log";
    case LogKind::exception: return "exception";
  }
  return "log";
}

namespace log {
namespace {

struct Feed {
  std::mutex mutex;
  std::vector<std::pair<int, LogListener>> listeners;
  int next_id = 1;
  bool echo = false;
};

// Built on first use, so logging works even during static initialisation.
Feed& TheFeed() {
  static Feed feed;
  return feed;
}

}  // namespace

void Write(LogKind kind, std::string_view text, std::string_view trace) {
  Feed& feed = TheFeed();
  LogLine line{kind, std::string(text), std::string(trace)};
  std::vector<std::pair<int, LogListener>> listeners;
  bool echo;
  {
    // Copies under the lock and calls after it, so a listener may itself log or remove listeners
    // without a deadlock. One removed meanwhile can still receive this line.
    std::lock_guard lock(feed.mutex);
    listeners = feed.listeners;
    echo = feed.echo;
  }
  if (echo) {
    std::fprintf(stderr, "[%s] %s\n", LogKindName(kind), line.text.c_str());
  }
  for (auto& [id, listener] : listeners) listener(line);
}

int AddListener(LogListener listener) {
  Feed& feed = TheFeed();
  std::lock_guard lock(feed.mutex);
  const int id = feed.next_id++;
  feed.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoveListener(int id) {
  Feed& feed = TheFeed();
  std::lock_guard lock(feed.mutex);
  // An unknown id removes nothing.
  std::erase_if(feed.listeners, [id](const auto& p) { return p.first == id; });
}

void SetEcho(bool echo) {
  Feed& feed = TheFeed();
  std::lock_guard lock(feed.mutex);
  feed.echo = echo;
}

}  // namespace log
}  // namespace kel
