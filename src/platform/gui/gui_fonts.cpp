/*
 * Supplies the interface with a font for each requested pixel size and remembers which sizes still
 * have to be baked. Init binds the atlas and bakes the skin's size, For answers requests while a
 * frame is built, and AddPending bakes what For queued, which belongs between frames because it
 * changes the atlas. The atlas owns the fonts, so the pointers kept here hold only until it is
 * cleared.
 */
#include "platform/gui/gui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/content/asset_files.h"
#include "platform/log/log.h"
#include "platform/gui/gui.h"

namespace kel::gui {
namespace {

// DejaVu Sans has the Latin and Cyrillic letters of every line the game logs; it comes with the
// game's assets (assets/fonts/, with its licence).
std::string FindFontFile() {
  const std::string path = FindAssetFile("fonts/DejaVuSans.ttf");
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

}  // namespace

void GuiFonts::Init(ImFontAtlas& atlas) {
  _atlas = &atlas;
  _baked.clear();
  _pending.clear();
  _file = FindFontFile();
  if (_file.empty()) log::Warning("interface: assets/fonts/DejaVuSans.ttf is missing; using the built-in font");
  Add(kSkinFontSize);
}

ImFont* GuiFonts::Add(int size) {
  ImFontConfig config;
  config.SizePixels = static_cast<float>(size);
  config.OversampleH = 2;
  config.OversampleV = 1;
  ImFont* font = nullptr;
  if (!_file.empty()) {
    font = _atlas->AddFontFromFileTTF(_file.c_str(), config.SizePixels, &config, _atlas->GetGlyphRangesCyrillic());
  }
  // Serves both a missing file and one the atlas could not load.
  if (!font) font = _atlas->AddFontDefault(&config);
  _baked[size] = font;
  return font;
}

ImFont* GuiFonts::For(int size, float& scale) {
  size = std::clamp(size, kMinSize, kMaxSize);
  scale = 1.0f;
  if (_baked.empty()) return nullptr;
  if (auto it = _baked.find(size); it != _baked.end()) return it->second;
  // Queued sizes count against the limit too, so 6 baked and 2 queued already turn a ninth away.
  if (_baked.size() + _pending.size() < kMaxBaked && std::find(_pending.begin(), _pending.end(), size) == _pending.end()) {
    _pending.push_back(size);
  }
  auto best = _baked.begin();
  for (auto it = _baked.begin(); it != _baked.end(); ++it) {
    if (std::abs(it->first - size) < std::abs(best->first - size)) best = it;
  }
  // With only 16 baked, a request for 24 draws the 16 font at 1.5.
  scale = static_cast<float>(size) / static_cast<float>(best->first);
  return best->second;
}

bool GuiFonts::AddPending() {
  if (_pending.empty() || !_atlas) return false;
  for (int size : _pending) Add(size);
  _pending.clear();
  return true;
}

void GuiFonts::Clear() {
  _atlas = nullptr;
  _baked.clear();
  _pending.clear();
}

}  // namespace kel::gui
