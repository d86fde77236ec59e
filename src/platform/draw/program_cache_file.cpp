/*
 * Turns a program binary into a self-checking block of bytes and back. Encode writes a 40-byte
 * header and the payload; Decode reads the same offsets, so the two must change together, along
 * with the version. Key uses the same FNV hash as the checksum, which detects damage by accident
 * and is no signature.
 */
#include "platform/draw/program_cache_file.h"

#include <cstring>

namespace kel {
namespace {

constexpr char kMark[8] = {'K', 'E', 'L', 'P', 'R', 'O', 'G', 0};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeader = 8 + 4 + 4 + 8 + 8 + 8;

// Passing an earlier result as `h` continues that hash, which is how Key joins its parts.
uint64_t Fnv(const uint8_t* data, size_t n, uint64_t h = 0xcbf29ce484222325ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return h;
}

// Lowest byte first whatever the machine's own order: 0x0102 as 16 bits becomes 02 01.
template <class T>
void Put(std::vector<uint8_t>& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Checks no bounds: the caller makes sure sizeof(T) bytes are there.
template <class T>
T Get(const uint8_t* at) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(at[i]) << (8 * i);
  return v;
}

}  // namespace

uint64_t ProgramCacheFile::Key(std::initializer_list<std::string_view> parts) {
  uint64_t h = Fnv(reinterpret_cast<const uint8_t*>(kMark), sizeof kMark);
  for (std::string_view p : parts) {
    // Each part's length first, so parts cannot run into each other.
    const uint64_t n = p.size();
    // With the lengths hashed, "ab", "c" and "a", "bc" give different input although their text
    // joins alike.
    uint8_t size[8];
    for (int i = 0; i < 8; ++i) size[i] = static_cast<uint8_t>(n >> (8 * i));
    h = Fnv(size, 8, h);
    h = Fnv(reinterpret_cast<const uint8_t*>(p.data()), p.size(), h);
  }
  return h;
}

std::vector<uint8_t> ProgramCacheFile::Encode(const Binary& binary) {
  std::vector<uint8_t> out(kMark, kMark + sizeof kMark);
  out.reserve(kHeader + binary.bytes.size());
  Put<uint32_t>(out, kVersion);
  Put<uint32_t>(out, binary.format);
  Put<uint64_t>(out, binary.key);
  Put<uint64_t>(out, binary.bytes.size());
  Put<uint64_t>(out, Fnv(binary.bytes.data(), binary.bytes.size()));
  out.insert(out.end(), binary.bytes.begin(), binary.bytes.end());
  return out;
}

bool ProgramCacheFile::Decode(const std::vector<uint8_t>& file, uint64_t key, Binary& out, std::string& error) {
  // The size is tested first, as all the header reads below rely on it.
  if (file.size() < kHeader || std::memcmp(file.data(), kMark, sizeof kMark) != 0) {
    error = "not a kept program";
    return false;
  }
  const uint8_t* h = file.data() + sizeof kMark;
  if (Get<uint32_t>(h) != kVersion) {
    error = "kept by another version of the game";
    return false;
  }
  // Set before the remaining checks, so after a false return `out` may hold this format and key;
  // its bytes are still untouched.
  out.format = Get<uint32_t>(h + 4);
  out.key = Get<uint64_t>(h + 8);
  const uint64_t length = Get<uint64_t>(h + 16);
  const uint64_t sum = Get<uint64_t>(h + 24);
  if (out.key != key) {
    error = "kept for other sources or another driver";
    return false;
  }
  // Must come before the checksum, which reads `length` bytes: a file of 100 bytes has to claim
  // exactly 60.
  if (length != file.size() - kHeader) {
    error = "cut short or grown (" + std::to_string(file.size() - kHeader) + " bytes of " + std::to_string(length) + ")";
    return false;
  }
  if (Fnv(file.data() + kHeader, length) != sum) {
    error = "damaged (its checksum does not match)";
    return false;
  }
  out.bytes.assign(file.begin() + kHeader, file.end());
  return true;
}

}  // namespace kel
