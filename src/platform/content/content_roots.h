#pragma once
// Where the files a content file names may lie. A level, a prefab or a model names other files
// (prefabs, models, a model's buffers and images); each such path must resolve to a regular file
// inside one of the load's roots, no larger than its limit, or the load is refused with one
// message. Nothing outside the roots, no folder, device or pipe, is ever opened.
// docs/levels.md, "Files a level may name", gives the rule.

#include <cstdint>
#include <string>
#include <vector>

namespace kel {

/// The folders one load may read from (absolute, with links resolved).
class ContentRoots {
 public:
  /// No folder at all: every path is refused.
  ContentRoots() = default;
  /// Exactly these folders (made absolute, links resolved where they exist).
  explicit ContentRoots(const std::vector<std::string>& folders);

  /// The roots of a load whose top file lies in `level_dir`: that folder (or the folder above it
  /// when it is named "levels", the layout of assets/) and the game's assets folder.
  static ContentRoots ForLevel(const std::string& level_dir);

  /// Resolves `written`, a path as a content file wrote it, against `base_dir` (the writing
  /// file's folder): true with `path` set to the absolute path, links resolved where they exist,
  /// when it lies inside a root; false with `why` set (a NUL in it, an empty path, outside every
  /// root). Opens nothing.
  bool Resolve(const std::string& base_dir, const std::string& written, std::string& path, std::string& why) const;
  /// Whether the absolute `path` lies inside a root (links already resolved).
  bool Contains(const std::string& path) const;
  /// `path` made absolute, `.` and `..` folded and links resolved as far as it exists; never
  /// throws (a part too long for the file system leaves it as written, made absolute).
  static std::string Absolute(const std::string& path);

  /// Whether `path` is a regular file of at most `max_bytes` bytes; false with `why` set when it
  /// is missing, a folder, a device or pipe, or too large. Looks at the file without opening it.
  static bool CheckFile(const std::string& path, uint64_t max_bytes, std::string& why);

  /// The folders, for messages.
  const std::vector<std::string>& Folders() const { return _folders; }
  /// "inside X or Y", for messages.
  std::string Describe() const;

 private:
  std::vector<std::string> _folders;
};

}  // namespace kel
