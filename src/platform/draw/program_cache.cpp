/*
 * Saves linked programs as files and links them again at a later start. The constructor asks the
 * driver for its names and formats, so the GL context must be current by then. Load and Store
 * build the same key from layout, driver and both sources, and that key is also the file's name,
 * so a changed shader or driver simply finds no file. A failure here costs a compile and is logged
 * or passed over; it never stops the caller.
 */
#include "platform/draw/program_cache.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/draw/program_cache_file.h"
#include "platform/log/log.h"

namespace kel {
namespace {

// Bumped whenever what a program needs besides its sources changes (attribute locations, say).
constexpr const char* kLayout = "programs 1";

// glGetString gives null on an error, which a std::string cannot be built from.
std::string GlString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

}  // namespace

ProgramCache::ProgramCache(std::string folder) : _folder(std::move(folder)) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // When false, Load and Store return at once and touch neither files nor GL.
  _enabled = !_folder.empty() && formats > 0;
  _driver = GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n" +
            GlString(GL_SHADING_LANGUAGE_VERSION);
}

uint64_t ProgramCache::KeyOf(const char* vertex, const char* fragment) const {
  return ProgramCacheFile::Key({kLayout, _driver, vertex, fragment});
}

std::string ProgramCache::PathOf(uint64_t key) const {
  char name[32];
  // Sixteen hex digits with leading zeros, so key 255 becomes 00000000000000ff.bin.
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
  return _folder + "/" + name;
}

bool ProgramCache::Load(uint32_t program, const char* vertex, const char* fragment) {
  if (!_enabled) return false;
  const uint64_t key = KeyOf(vertex, fragment);
  const std::string path = PathOf(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;  // not kept yet
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  ProgramCacheFile::Binary binary;
  std::string why;
  bool ok = ProgramCacheFile::Decode(file, key, binary, why);
  if (ok) {
    // Clears errors left by earlier calls, so the check below judges glProgramBinary alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glProgramBinary(program, binary.format, binary.bytes.data(), static_cast<GLsizei>(binary.bytes.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ok = glGetError() == GL_NO_ERROR && linked;
    if (!ok) why = "refused by the driver";
  }
  if (!ok) {
    ++_counts.refused;
    log::Info("shader cache: " + path + " " + why + "; compiled again");
    std::error_code ec;
    // The unusable file is removed, which lets Store put a new one there; a failed removal is
    // ignored.
    std::filesystem::remove(path, ec);
    return false;
  }
  ++_counts.loaded;
  return true;
}

void ProgramCache::Store(uint32_t program, const char* vertex, const char* fragment) {
  if (!_enabled) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  // The driver has no binary to give for this program.
  if (length <= 0) return;
  ProgramCacheFile::Binary binary;
  binary.key = KeyOf(vertex, fragment);
  binary.bytes.resize(static_cast<size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
  if (written <= 0 || glGetError() != GL_NO_ERROR) return;
  // The driver may write less than it announced; the spare bytes must not reach the checksum or
  // the file.
  binary.bytes.resize(static_cast<size_t>(written));
  binary.format = format;
  const std::vector<uint8_t> file = ProgramCacheFile::Encode(binary);
  // Written beside its place and moved there whole, so a reader never sees half a file.
  const std::string path = PathOf(binary.key);
  // The process id keeps two games starting at once from writing into the same partial file.
  const std::string part = path + ".part" + std::to_string(getpid());
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  std::ofstream out(part, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  // The comma runs the rename and then tests its error code. A folder that could not be made shows
  // up here too, as a stream that failed to open.
  if (!out || (std::filesystem::rename(part, path, ec), ec)) {
    std::filesystem::remove(part, ec);
    // Logged once per cache, not once for each program.
    if (!_warned_write) log::Info("shader cache: cannot keep programs in " + _folder);
    _warned_write = true;
    return;
  }
  ++_counts.stored;
}

}  // namespace kel
