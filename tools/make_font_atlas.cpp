// Bakes the interface font into the distance atlas the game reads (assets/fonts/), so the game
// never bakes a font while it starts. Built with the game (build/<preset>/make_font_atlas):
//
//   build/release/make_font_atlas assets/fonts/Quicksand-Bold.ttf assets/fonts/quicksand-bold-sdf
//   build/release/make_font_atlas --check assets/fonts/Quicksand-Bold.ttf assets/fonts/quicksand-bold-sdf
//
// The first writes OUT.txt and OUT.png; --check exits 1 when the committed atlas, read back as the
// game reads it, differs in any bit from what the font bakes to now.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/ui/font_atlas_file.h"
#include "platform/ui/font_baker.h"

namespace {

// The first difference between two fonts, or empty.
std::string Difference(const kel::Font::Data& a, const kel::Font::Data& b) {
  if (a.atlas_w != b.atlas_w || a.atlas_h != b.atlas_h) return "the atlas's size";
  if (a.atlas != b.atlas) return "the atlas's texels";
  if (std::memcmp(&a.baked, &b.baked, sizeof a.baked) != 0 || std::memcmp(&a.cap_height, &b.cap_height, 4) != 0)
    return "the baked size or cap height";
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    const kel::Font::Glyph &g = a.glyphs[i], &h = b.glyphs[i];
    const float ga[] = {g.advance, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1};
    const float ha[] = {h.advance, h.x0, h.y0, h.x1, h.y1, h.u0, h.v0, h.u1, h.v1};
    if (std::memcmp(ga, ha, sizeof ga) != 0 || g.has_box != h.has_box)
      return "glyph " + std::to_string(kel::Font::kFirst + static_cast<int>(i));
  }
  if (std::memcmp(a.kern.data(), b.kern.data(), a.kern.size() * sizeof(float)) != 0) return "the kerning";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string font_path, out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check") check = true;
    else if (font_path.empty()) font_path = a;
    else if (out.empty()) out = a;
    else font_path.clear(), i = argc;  // too many
  }
  if (font_path.empty() || out.empty()) {
    std::fprintf(stderr, "usage: make_font_atlas [--check] FONT.ttf OUT (writes OUT.txt and OUT.png)\n");
    return 2;
  }
  std::string error;
  const std::unique_ptr<kel::Font> baked = kel::FontBaker::Bake(font_path, error);
  if (!baked) {
    std::fprintf(stderr, "make_font_atlas: %s\n", error.c_str());
    return 1;
  }
  if (check) {
    const std::unique_ptr<kel::Font> kept = kel::FontAtlasFile::Read(out + ".txt", error);
    if (!kept) {
      std::fprintf(stderr, "make_font_atlas: %s\n", error.c_str());
      return 1;
    }
    const std::string differs = Difference(baked->data(), kept->data());
    if (!differs.empty()) {
      std::fprintf(stderr, "make_font_atlas: %s.txt is out of date (%s differs); run make_font_atlas %s %s\n",
                   out.c_str(), differs.c_str(), font_path.c_str(), out.c_str());
      return 1;
    }
    std::printf("make_font_atlas: %s is up to date\n", out.c_str());
    return 0;
  }
  const std::string source = std::filesystem::path(font_path).filename().string();
  if (!kel::FontAtlasFile::Write(*baked, out, source, error)) {
    std::fprintf(stderr, "make_font_atlas: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s.txt and %s.png\n", out.c_str(), out.c_str());
  return 0;
}
