#pragma once
// A 64-bit FNV-1a hash, fed in pieces: the digests of the developer tools compare two runs with it.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace devtools {

class FnvHash {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) _h = (_h ^ p[i]) * 1099511628211ull;
  }
  /// The text's bytes and a closing zero, so that "ab" + "c" and "a" + "bc" differ.
  void Text(std::string_view text) {
    Bytes(text.data(), text.size());
    Byte(0);
  }
  void Byte(uint8_t b) { Bytes(&b, 1); }
  /// Little-endian, whatever the machine.
  void Int(int64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
  }
  /// The float's bits, with -0 counted as 0.
  void Float(float f) {
    if (f == 0.0f) f = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Int(bits);
  }
  uint64_t Value() const { return _h; }

 private:
  uint64_t _h = 1469598103934665603ull;
};

}  // namespace devtools
