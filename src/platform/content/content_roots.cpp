/*
 * Decides which files a load may touch, by turning each path into a normal absolute form and
 * comparing it, part by part, with a short list of root folders kept in that same form. The
 * constructor and Resolve both go through Resolved, which is what makes the comparison in Inside
 * meaningful. Resolve settles where a path lies and CheckFile then looks at the file itself, so a
 * caller needs both before opening anything. Failures come back as false with a reason in `why`.
 */
#include "platform/content/content_roots.h"

#include <filesystem>
#include <system_error>

#include "platform/content/asset_files.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

/// `p` made absolute, with `.` and `..` folded and links resolved as far as the path exists;
/// never throws (a part too long for the file system leaves the lexical form).
fs::path Resolved(const fs::path& p) {
  std::error_code ec;
  fs::path absolute = fs::absolute(p, ec);
  if (ec) absolute = p;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec || resolved.empty()) resolved = absolute.lexically_normal();
  // A trailing separator ("models/") names the folder itself.
  if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
    resolved = resolved.parent_path();
  return resolved;
}

// Compares whole path parts, not characters: root "/a/b" holds "/a/b/c" and "/a/b" itself, but not
// "/a/bc".
bool Inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the empty last part of "a/b/"
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

ContentRoots::ContentRoots(const std::vector<std::string>& folders) {
  // Empty names and names with a NUL are dropped without a message, and a folder reached by two
  // spellings is kept once.
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.find('\0') != std::string::npos) continue;
    const std::string resolved = Resolved(folder).string();
    bool known = false;
    for (const std::string& f : _folders) known = known || f == resolved;
    if (!known) _folders.push_back(resolved);
  }
}

ContentRoots ContentRoots::ForLevel(const std::string& level_dir) {
  fs::path own = Resolved(level_dir.empty() ? fs::path(".") : fs::path(level_dir));
  // "assets/levels" gives "assets", so that a level can name files in the folders beside its own.
  if (own.filename() == "levels" && own.has_parent_path()) own = own.parent_path();
  return ContentRoots({own.string(), FindAssetFile("")});
}

std::string ContentRoots::Absolute(const std::string& path) { return Resolved(path).string(); }

bool ContentRoots::Contains(const std::string& path) const {
  const fs::path p(path);
  for (const std::string& root : _folders) {
    if (Inside(p, fs::path(root))) return true;
  }
  return false;
}

bool ContentRoots::Resolve(const std::string& base_dir, const std::string& written, std::string& path,
                           std::string& why) const {
  if (written.empty()) {
    why = "the path is an empty text";
    return false;
  }
  if (written.find('\0') != std::string::npos) {
    why = "the path holds a NUL character";
    return false;
  }
  // Joining with an absolute `written` discards `base_dir`, so such a path is held to the same
  // root test. `path` is set even when the answer is false.
  path = Resolved(fs::path(base_dir) / written).string();
  if (!Contains(path)) {
    why = "it lies outside the asset folders (" + Describe() + ")";
    return false;
  }
  return true;
}

bool ContentRoots::CheckFile(const std::string& path, uint64_t max_bytes, std::string& why) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    why = ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "no such file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    why = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
    return false;
  }
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  // A file of exactly `max_bytes` bytes passes.
  if (size > max_bytes) {
    why = "it holds " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(max_bytes) +
          " bytes";
    return false;
  }
  return true;
}

std::string ContentRoots::Describe() const {
  if (_folders.empty()) return "none";
  std::string text;
  for (size_t i = 0; i < _folders.size(); ++i) {
    // Three folders read "a, b or c".
    if (i > 0) text += i + 1 == _folders.size() ? " or " : ", ";
    text += _folders[i];
  }
  return text;
}

}  // namespace kel
