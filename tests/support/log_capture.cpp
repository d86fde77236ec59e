/*
 * Collects developer log lines through a listener registered for the object's lifetime. The
 * listener and the readers share one list under a mutex, because lines may arrive from different
 * threads; readers return copies, which stay valid after Clear.
 */
#include "support/log_capture.h"

namespace test {

LogCapture::LogCapture() {
  // The listener holds `this`, so it must be removed before the object goes, and a copied object
  // would not be registered.
  _id = kel::log::AddListener([this](const kel::LogLine& line) {
    std::lock_guard lock(_mutex);
    _lines.push_back(line);
  });
}

LogCapture::~LogCapture() { kel::log::RemoveListener(_id); }

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> texts;
  for (const kel::LogLine& line : _lines) texts.push_back(line.text);
  return texts;
}

std::vector<std::string> LogCapture::Texts(kel::LogKind kind) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> texts;
  for (const kel::LogLine& line : _lines) {
    if (line.kind == kind) texts.push_back(line.text);
  }
  return texts;
}

size_t LogCapture::Count(std::string_view part) const {
  std::lock_guard lock(_mutex);
  size_t n = 0;
  for (const kel::LogLine& line : _lines) n += line.text.find(part) != std::string::npos;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace test
