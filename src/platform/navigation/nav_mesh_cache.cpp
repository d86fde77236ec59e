/*
 * Turns a built navigation mesh into one checksummed block of bytes on disk and back again. Store
 * appends the fields to a byte vector with Put, hashes them, adds the hash and moves the finished
 * file into place. Load brings the whole file into memory and takes the same fields in the same
 * order through Reader. The two must change together, and a change of layout needs a new kVersion,
 * or older files would be read by the new rules.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/navigation/nav_hash.h"

namespace kel {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'K', 'E', 'L', 'N', 'A', 'V', 'M', 'C'};
constexpr uint32_t kMaxTiles = 1u << 16;

/// Reads values from the front of a byte range; fails (and stays failed) past its end.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : _p(data), _left(size) {}
  // Copies sizeof(T) raw bytes, so T must be trivially copyable. Arrays work too: Take(p.orig)
  // reads three floats, 12 bytes.
  template <class T>
  bool Take(T& v) {
    return Bytes(&v, sizeof v);
  }
  bool Bytes(void* out, size_t n) {
    // On failure `out` is left as it was, and a later, smaller read fails as well, so a chain of
    // Takes can be tested once at its end.
    if (!_ok || n > _left) return _ok = false;
    std::memcpy(out, _p, n);
    _p += n;
    _left -= n;
    return true;
  }
  size_t Left() const { return _left; }

 private:
  const unsigned char* _p;
  size_t _left;
  bool _ok = true;
};

template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// An empty file succeeds with no bytes, and Load then calls it damaged at the magic.
bool ReadWhole(const std::string& file, std::vector<unsigned char>& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > NavMeshCache::kMaxFileBytes) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives fewer bytes and counts as unreadable.
  return static_cast<uintmax_t>(in.gcount()) == size;
}

}  // namespace

NavMeshCache::Found NavMeshCache::Load(const std::string& file, uint64_t key, NavMeshData& out) {
  std::vector<unsigned char> bytes;
  if (!ReadWhole(file, bytes)) return Found::missing;
  Reader r(bytes.data(), bytes.size());
  char magic[8];
  uint32_t version = 0, tile_version = 0;
  if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return Found::damaged;
  if (!r.Take(version) || !r.Take(tile_version)) return Found::damaged;
  // Tested before the checksum, since a file of another format may keep its checksum elsewhere and
  // would be reported as damaged instead.
  if (version != kVersion || tile_version != static_cast<uint32_t>(DT_NAVMESH_VERSION)) return Found::wrong_version;
  uint64_t stored_sum = 0;
  if (bytes.size() < sizeof stored_sum) return Found::damaged;
  std::memcpy(&stored_sum, bytes.data() + bytes.size() - sizeof stored_sum, sizeof stored_sum);
  NavHash sum;
  sum.Bytes(bytes.data(), bytes.size() - sizeof stored_sum);
  if (sum.Result() != stored_sum) return Found::damaged;
  uint64_t stored_key = 0;
  if (!r.Take(stored_key)) return Found::damaged;
  // Compared after the checksum, so `stale` means an intact file whose key differs, not a key with
  // flipped bits.
  if (stored_key != key) return Found::stale;

  NavMeshData data;
  uint32_t tiled = 0, count = 0;
  dtNavMeshParams& p = data.params;
  if (!r.Take(tiled) || !r.Take(count) || !r.Take(p.orig) || !r.Take(p.tileWidth) || !r.Take(p.tileHeight) ||
      !r.Take(p.maxTiles) || !r.Take(p.maxPolys))
    return Found::damaged;
  data.tiled = tiled != 0;
  // A count of 0 is refused because MakeNavMesh needs at least one tile, and an untiled mesh is
  // made from exactly one.
  if (tiled > 1 || count == 0 || count > kMaxTiles || (!data.tiled && count != 1)) return Found::damaged;
  // Written as !(x > 0) so that a NaN width or height is refused too.
  if (data.tiled && (p.maxTiles < 1 || p.maxPolys < 1 || static_cast<uint32_t>(p.maxTiles) < count ||
                     !(p.tileWidth > 0.0f) || !(p.tileHeight > 0.0f)))
    return Found::damaged;
  data.tiles.resize(count);
  for (std::vector<unsigned char>& tile : data.tiles) {
    uint32_t size = 0;
    // The size is held against the bytes left before resizing, so a garbled size such as
    // 4000000000 never becomes an allocation.
    if (!r.Take(size) || size > r.Left()) return Found::damaged;
    tile.resize(size);
    if (!r.Bytes(tile.data(), size) || !NavTileDataValid(tile.data(), tile.size())) return Found::damaged;
  }
  // Just the 8 checksum bytes may remain; extra bytes after the last tile mean the counts do not
  // describe the file.
  if (r.Left() != sizeof stored_sum) return Found::damaged;
  // `out` is touched only here, so the caller's data is unchanged after any other result.
  out = std::move(data);
  return Found::mesh;
}

bool NavMeshCache::Store(const std::string& file, uint64_t key, const NavMeshData& data) {
  std::vector<unsigned char> bytes(kMagic, kMagic + sizeof kMagic);
  Put(bytes, kVersion);
  Put(bytes, static_cast<uint32_t>(DT_NAVMESH_VERSION));
  Put(bytes, key);
  Put(bytes, static_cast<uint32_t>(data.tiled ? 1 : 0));
  Put(bytes, static_cast<uint32_t>(data.tiles.size()));
  const dtNavMeshParams& p = data.params;
  Put(bytes, p.orig);
  Put(bytes, p.tileWidth);
  Put(bytes, p.tileHeight);
  Put(bytes, p.maxTiles);
  Put(bytes, p.maxPolys);
  for (const std::vector<unsigned char>& tile : data.tiles) {
    Put(bytes, static_cast<uint32_t>(tile.size()));
    bytes.insert(bytes.end(), tile.begin(), tile.end());
  }
  NavHash sum;
  sum.Bytes(bytes.data(), bytes.size());
  Put(bytes, sum.Result());

  // A file of its own first, then renamed over the old one: a reader (another run of the game)
  // sees the old file or the new one, never half of one.
  static std::atomic<unsigned> serial{0};
  std::error_code ec;
  const fs::path target(file);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The process id separates running games and the serial separates calls within one, giving names
  // such as "a.navmesh.tmp1234.0". It stays in the target's folder, so the rename does not cross
  // file systems.
  const std::string temporary = file + ".tmp" + std::to_string(getpid()) + "." + std::to_string(serial++);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because a full disk may show up only when the buffer is flushed.
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace kel
