/*
 * Turns data file names into paths: a folder set with SetAssetsFolder wins without an existence
 * check, otherwise two usual places are tried in turn.
 */
#include "platform/content/asset_files.h"

#include <filesystem>

namespace kel {
namespace {

namespace fs = std::filesystem;

std::string& ChosenFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string FindAssetFile(std::string_view relative) {
  const std::string& chosen = ChosenFolder();
  if (!chosen.empty()) return (fs::path(chosen) / relative).string();
  const fs::path below = fs::path("assets") / relative;
  std::error_code ec;
  if (fs::exists(below, ec)) return below.string();
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    // Three parents up: /kel/build/debug/keldron gives /kel, hence /kel/assets. An unresolved
    // program path skips this step.
    const fs::path beside = exe.parent_path().parent_path().parent_path() / "assets" / relative;
    if (fs::exists(beside, ec)) return beside.string();
  }
  return below.string();
}

void SetAssetsFolder(std::string folder) { ChosenFolder() = std::move(folder); }

}  // namespace kel
