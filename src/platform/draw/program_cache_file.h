#pragma once
// One compiled shader program as the game keeps it between runs (program_cache.h): the driver's
// binary with what it takes to trust it again. A file is used only when all of it checks: the
// mark and version of this format, the key of the program's sources and driver, the length, and
// a checksum of the binary; anything else reads as damaged and the program is compiled again.
//
//   "KELPROG" 0, version (u32), binary format (u32), key (u64), length (u64), FNV-1a of the binary
//   (u64), then the binary; little-endian.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class ProgramCacheFile {
 public:
  /// A program's binary as the driver hands it out.
  struct Binary {
    uint32_t format = 0;
    uint64_t key = 0;
    std::vector<uint8_t> bytes;
  };

  /// A key naming every part (sources, the driver's vendor, renderer and version) in order;
  /// any change of any part gives another key.
  static uint64_t Key(std::initializer_list<std::string_view> parts);
  /// The file's bytes for `binary`.
  static std::vector<uint8_t> Encode(const Binary& binary);
  /// Reads `file` back; false with `error` set when it is not whole, not of this format or of
  /// another key (other sources or another driver).
  static bool Decode(const std::vector<uint8_t>& file, uint64_t key, Binary& out, std::string& error);
};

}  // namespace kel
