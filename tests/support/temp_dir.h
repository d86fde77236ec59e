#pragma once
// Test and benchmark support: a fresh folder for files a case writes (save files, scene files).
// Header only, so the benchmarks can use it without the test framework.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace test {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes; path() is empty when no folder could be made.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    for (int i = 0; i < 100; ++i) {
      auto p = base / ("keldron-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
      if (std::filesystem::create_directory(p, ec)) {
        _path = p.string();
        return;
      }
    }
  }
  ~TempDir() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The path of `name` (which may hold folders) inside the folder.
  std::string Path(const std::string& name) const { return _path + "/" + name; }
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

}  // namespace test
