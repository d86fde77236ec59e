#include "support/recorder.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>

#include "platform/log/log.h"
#include "platform/scene/registry.h"

namespace test {

LogCapture::LogCapture() {
  _id = kel::log::AddListener([this](const kel::LogLine& line) {
    static std::mutex m;
    std::lock_guard lock(m);
    lines.push_back(std::string(kel::LogKindName(line.kind)) + ": " + line.text);
  });
}

LogCapture::~LogCapture() { kel::log::RemoveListener(_id); }

bool LogCapture::Contains(const std::string& part) const {
  for (const auto& l : lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

TempDir::TempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("keldron-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) {
      _path = p.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) output.append(buf.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
