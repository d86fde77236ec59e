/*
 * Creates OpenGL textures on first request and hands out their names, so later requests are mostly
 * lookups. File and InterfaceFont find their data through ResolveAssetPath and remember failures
 * too, so a missing file is tried once. Paint keeps a texture in step with its surface by sending
 * the rectangle reported as changed. The uploads add their size to UploadCounter. A GL context
 * must be current for whatever creates, fills or deletes textures, the destructor included.
 */
#include "platform/draw/textures.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "platform/log/log.h"
#include "platform/paint/paintable_surface.h"
#include "platform/draw/upload_counter.h"
#include "platform/ui/font.h"
#include "platform/ui/font_atlas_file.h"

namespace kel {
namespace {

// Slot in the high half, generation in the low half: slot 3 with generation 2 gives 0x300000002,
// so objects that share a slot but differ in generation get separate textures.
uint64_t Key(const Object& o) { return (static_cast<uint64_t>(o.Id().slot) << 32) | o.Id().generation; }

}  // namespace

std::string ResolveAssetPath(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return {};
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  const fs::path in_assets = fs::path("assets") / path;
  if (fs::exists(in_assets, ec)) return in_assets.string();
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    // Three steps up from the program: /w/build/debug/keldron gives /w, so /w/assets is searched.
    const fs::path beside = exe.parent_path().parent_path().parent_path() / "assets" / path;
    if (fs::exists(beside, ec)) return beside.string();
  }
  return {};
}

Textures::~Textures() {
  if (_white) glDeleteTextures(1, &_white);
  if (_font) glDeleteTextures(1, &_font);
  for (auto& [path, tex] : _files)
    if (tex) glDeleteTextures(1, &tex);
  for (auto& [key, entry] : _paint) glDeleteTextures(1, &entry.texture);
}

uint32_t Textures::White() {
  if (!_white) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    UploadCounter::Bytes() += 4;
    // GL's default minifying filter needs mipmaps; without this setting the one-level texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return _white;
}

uint32_t Textures::File(const std::string& path) {
  auto it = _files.find(path);
  if (it != _files.end()) return it->second;
  uint32_t tex = 0;
  const std::string resolved = ResolveAssetPath(path);
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);  // row 0 of a GL texture is v = 0, the image's bottom
  unsigned char* pixels = resolved.empty() ? nullptr : stbi_load(resolved.c_str(), &w, &h, &n, 4);
  if (!pixels) {
    log::Warning("texture \"" + path + "\" cannot be read" + (resolved.empty() ? " (no such file)" : ""));
  } else {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Widened before multiplying so that a large image cannot overflow int; the mip levels GL
    // builds itself are not counted.
    UploadCounter::Bytes() += static_cast<int64_t>(w) * h * 4;
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    stbi_image_free(pixels);
  }
  // A failed load is stored as 0, which stops both a retry and a second warning.
  _files.emplace(path, tex);
  return tex;
}

const Font* Textures::InterfaceFont() {
  if (!_interface_font_read) {
    _interface_font_read = true;
    std::string error;
    const std::string path = ResolveAssetPath(FontAtlasFile::kInterface);
    _interface_font = FontAtlasFile::Read(path.empty() ? std::string("assets/") + FontAtlasFile::kInterface : path, error);
    if (!_interface_font) log::Warning("the interface font: " + error + "; labels are not drawn");
  }
  return _interface_font.get();
}

uint32_t Textures::FontAtlas(const Font& font) {
  // One texture serves whichever font was asked for last. Fonts are told apart by address, and a
  // different one replaces the image under the same texture name.
  if (_font && _font_of == &font) return _font;
  if (!_font) glGenTextures(1, &_font);
  _font_of = &font;
  glBindTexture(GL_TEXTURE_2D, _font);
  // Rows are one byte per pixel with no padding: at alignment 4 a width of 510 would be read as
  // 512 bytes a row and shear the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.Atlas().data());
  UploadCounter::Bytes() += static_cast<int64_t>(font.AtlasWidth()) * font.AtlasHeight();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return _font;
}

uint32_t Textures::Paint(PaintableSurface& surface) {
  const uint64_t key = Key(surface);
  auto it = _paint.find(key);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (it == _paint.end()) {
    // Nothing is cached on failure, so the next call tries to build again.
    if (!surface.Build() || !surface.Pixels()) return 0;
    PaintEntry entry;
    entry.surface = &surface;
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, surface.Width(), surface.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 surface.Pixels());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _paint_bytes += static_cast<int64_t>(surface.Width()) * surface.Height() * 4;
    UploadCounter::Bytes() += static_cast<int64_t>(surface.Width()) * surface.Height() * 4;
    int32_t x0, y0, x1, y1;
    surface.TakeDirtyRect(x0, y0, x1, y1);  // the whole texture went up
    return _paint.emplace(key, entry).first->second.texture;
  }
  int32_t x0, y0, x1, y1;
  if (surface.TakeDirtyRect(x0, y0, x1, y1) && x1 > x0 && y1 > y0) {
    glBindTexture(GL_TEXTURE_2D, it->second.texture);
    // The rectangle's rows lie a full surface width apart in memory, so GL must be told the
    // stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.Width());
    // With a width of 256, x0 = 10 and y0 = 2 the data starts at byte (2 * 256 + 10) * 4 = 2088;
    // x1 and y1 are exclusive.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    surface.Pixels() + (static_cast<size_t>(y0) * static_cast<size_t>(surface.Width()) +
                                        static_cast<size_t>(x0)) * 4);
    // Back to tightly packed rows, which the other uploads here rely on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    _paint_bytes += static_cast<int64_t>(x1 - x0) * (y1 - y0) * 4;
    UploadCounter::Bytes() += static_cast<int64_t>(x1 - x0) * (y1 - y0) * 4;
  }
  return it->second.texture;
}

void Textures::Purge() {
  // Keys are gathered first because erasing inside the range loop would invalidate its iterator.
  _dead.clear();
  for (auto& [key, entry] : _paint)
    if (!entry.surface) _dead.push_back(key);
  for (uint64_t key : _dead) {
    glDeleteTextures(1, &_paint[key].texture);
    _paint.erase(key);
  }
}

}  // namespace kel
