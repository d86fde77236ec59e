/*
 * Turns a Font into a text of metrics plus a PNG, and back again. Read gathers the text line by
 * line into one Font::Data, checks that it is complete, then loads the image it names and compares
 * the sizes before it makes a Font. Write puts out the same kinds of line, then the image. Read
 * takes the lines between the header and "end" in any order, but a change to a line's form has to
 * be made in both methods.
 */
#include "platform/ui/font_atlas_file.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace kel {
namespace {

constexpr const char* kHeader = "keldron font atlas 1";
constexpr int32_t kMaxSide = 4096;

// A float as text that reads back to the same bits.
std::string Exact(float f) {
  // Nine significant digits are enough to tell any two 32-bit floats apart, so strtof gets back
  // the same value.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
  return text;
}

// Reads one whole-word float; false when the word is not a finite number.
bool ReadFloat(std::istringstream& in, float& out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  // The end pointer must reach the end of the word, so "12x" fails; a number too large for a float
  // becomes infinite and fails as well.
  return end == word.c_str() + word.size() && std::isfinite(out);
}

bool ReadInt(std::istringstream& in, int64_t& out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  // strtoll stops at the 64-bit limits on overflow, so a huge number still fails the range checks
  // the callers make.
  out = std::strtoll(word.c_str(), &end, 10);
  return end == word.c_str() + word.size() && !word.empty();
}

}  // namespace

std::unique_ptr<Font> FontAtlasFile::Read(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return nullptr;
  }
  Font::Data d;
  d.glyphs.resize(Font::kCount);
  d.kern.assign(static_cast<size_t>(Font::kCount * Font::kCount), 0.0f);
  std::vector<bool> seen(Font::kCount, false);
  std::string image;
  bool ended = false;
  int line_number = 0;
  // Holds line_number by reference, so a message names the line being read, or the last one read
  // once the loop is over.
  const auto fail = [&](const std::string& what) {
    error = path + ":" + std::to_string(line_number) + ": " + what;
    return nullptr;
  };
  for (std::string line; std::getline(file, line);) {
    ++line_number;
    if (line_number == 1) {
      if (line != kHeader) return fail("not a font atlas of this game (it should begin \"" + std::string(kHeader) + "\")");
      continue;
    }
    if (ended) return fail("text after \"end\"");
    std::istringstream in(line);
    std::string key;
    in >> key;
    // Skips the check for leftover words below, since a font file's name may contain spaces.
    if (key == "source") continue;
    if (key == "end") {
      ended = true;
    } else if (key == "image") {
      int64_t w = 0, h = 0;
      // Width and height are tested as 64-bit numbers before the casts below narrow them.
      if (!(in >> image) || !ReadInt(in, w) || !ReadInt(in, h) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return fail("\"image\" needs a file name and a width and height of 1 to " + std::to_string(kMaxSide));
      d.atlas_w = static_cast<int32_t>(w);
      d.atlas_h = static_cast<int32_t>(h);
    } else if (key == "baked") {
      std::string cap;
      if (!ReadFloat(in, d.baked) || !(in >> cap) || cap != "cap" || !ReadFloat(in, d.cap_height) || d.baked <= 0 ||
          d.cap_height <= 0)
        return fail("\"baked\" needs a size and \"cap\" a height, both above 0");
    } else if (key == "glyph") {
      int64_t code = 0, has_box = 0;
      Font::Glyph g;
      float* fields[] = {&g.advance, &g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1};
      // Once ok is false the && chain reads no more words, so one message covers a bad code, a
      // missing number and a bad flag.
      bool ok = ReadInt(in, code) && code >= Font::kFirst && code <= Font::kLast;
      for (float* f : fields) ok = ok && ReadFloat(in, *f);
      ok = ok && ReadInt(in, has_box) && (has_box == 0 || has_box == 1);
      if (!ok) return fail("\"glyph\" needs a code of 32 to 126, nine numbers and 0 or 1");
      for (float uv : {g.u0, g.v0, g.u1, g.v1})
        if (uv < 0.0f || uv > 1.0f) return fail("glyph " + std::to_string(code) + " lies outside its atlas");
      g.has_box = has_box == 1;
      const auto index = static_cast<size_t>(code - Font::kFirst);
      if (seen[index]) return fail("glyph " + std::to_string(code) + " twice");
      seen[index] = true;
      d.glyphs[index] = g;
    } else if (key == "kern") {
      int64_t a = 0, b = 0;
      float k = 0;
      if (!ReadInt(in, a) || !ReadInt(in, b) || !ReadFloat(in, k) || a < Font::kFirst || a > Font::kLast ||
          b < Font::kFirst || b > Font::kLast)
        return fail("\"kern\" needs two codes of 32 to 126 and a number");
      // One row for each first code: for 65 and 86 the index is (65 - 32) * kCount + (86 - 32). A
      // repeated pair replaces the earlier value, whereas a repeated glyph is an error.
      d.kern[static_cast<size_t>((a - Font::kFirst) * Font::kCount + (b - Font::kFirst))] = k;
    } else {
      return fail("unknown line \"" + key + "\"");
    }
    // Every line but "source" must be used up; a surplus word is refused rather than dropped.
    std::string rest;
    if (in >> rest) return fail("more on the line than \"" + key + "\" takes");
  }
  if (line_number == 0) return fail("the file is empty");
  if (!ended) return fail("the file ends before its \"end\" (cut short?)");
  // An "image" line that was accepted has left a name here, so an empty one means there was no
  // such line.
  if (image.empty() || d.baked <= 0) return fail("no \"image\" or no \"baked\" line");
  for (int i = 0; i < Font::kCount; ++i)
    if (!seen[static_cast<size_t>(i)]) return fail("no glyph for code " + std::to_string(Font::kFirst + i));

  // The image name is taken relative to the folder of the text file, not to the working folder.
  const std::string image_path = (std::filesystem::path(path).parent_path() / image).string();
  int w = 0, h = 0, n = 0;
  // The last argument asks for one channel whatever the PNG holds, so the buffer is w * h bytes; n
  // receives the file's own channel count.
  unsigned char* pixels = stbi_load(image_path.c_str(), &w, &h, &n, 1);
  if (!pixels) {
    error = "cannot read the atlas image " + image_path + " (" + (stbi_failure_reason() ? stbi_failure_reason() : "") + ")";
    return nullptr;
  }
  // The texture coordinates are fractions of the stated size, so an image of another size would
  // not belong to these metrics. The pixels are freed on this way out too.
  if (w != d.atlas_w || h != d.atlas_h) {
    stbi_image_free(pixels);
    error = image_path + " is " + std::to_string(w) + " x " + std::to_string(h) + ", not the " +
            std::to_string(d.atlas_w) + " x " + std::to_string(d.atlas_h) + " its metrics say";
    return nullptr;
  }
  d.atlas.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
  stbi_image_free(pixels);
  return std::make_unique<Font>(std::move(d));
}

bool FontAtlasFile::Write(const Font& font, const std::string& base, const std::string& source, std::string& error) {
  const Font::Data& d = font.data();
  // Only the file name goes into the text, without the folders of base, because Read looks beside
  // the text file.
  const std::string image = std::filesystem::path(base).filename().string() + ".png";
  std::ostringstream out;
  out << kHeader << "\n";
  out << "source " << source << "\n";
  out << "image " << image << " " << d.atlas_w << " " << d.atlas_h << "\n";
  out << "baked " << Exact(d.baked) << " cap " << Exact(d.cap_height) << "\n";
  for (int i = 0; i < Font::kCount; ++i) {
    const Font::Glyph& g = d.glyphs[static_cast<size_t>(i)];
    out << "glyph " << Font::kFirst + i;
    for (float f : {g.advance, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1}) out << " " << Exact(f);
    out << " " << (g.has_box ? 1 : 0) << "\n";
  }
  for (int a = 0; a < Font::kCount; ++a)
    for (int b = 0; b < Font::kCount; ++b) {
      const float k = d.kern[static_cast<size_t>(a * Font::kCount + b)];
      // Zero pairs are left out without loss, since Read starts with a table full of zeros.
      if (k != 0.0f) out << "kern " << Font::kFirst + a << " " << Font::kFirst + b << " " << Exact(k) << "\n";
    }
  out << "end\n";
  // Binary mode keeps each line end a single "\n" on every platform.
  std::ofstream text(base + ".txt", std::ios::binary);
  // The flush brings out a write error, such as a full disk, while it can still be reported.
  if (!(text << out.str()) || !text.flush()) {
    error = "cannot write " + base + ".txt";
    return false;
  }
  // This is a global of stb_image_write, so it stays in force for later PNG writes in the program.
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png((base + ".png").c_str(), d.atlas_w, d.atlas_h, 1, d.atlas.data(), d.atlas_w)) {
    error = "cannot write " + base + ".png";
    return false;
  }
  return true;
}

}  // namespace kel
