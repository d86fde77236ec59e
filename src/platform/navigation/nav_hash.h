#pragma once
// A 64-bit hash of bytes, for the keys of built navigation meshes and the checksums of the mesh
// cache's files. A change of any one byte changes the value; the same bytes give the same value on
// every run and every machine of one byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kel {

class NavHash {
 public:
  /// Mixes in `size` bytes at `data`.
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    _length += size;
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      Word(w);
    }
    if (size > 0) {
      uint64_t w = 0;
      std::memcpy(&w, p, size);
      Word(w ^ (static_cast<uint64_t>(size) << 56));
    }
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  /// The hash of everything mixed in so far.
  uint64_t Result() const {
    uint64_t h = _h ^ _length;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
  }

 private:
  void Word(uint64_t w) {
    w *= 0x87c37b91114253d5ull;
    w = (w << 31) | (w >> 33);
    w *= 0x4cf5ad432745937full;
    _h ^= w;
    _h = ((_h << 27) | (_h >> 37)) * 5 + 0x52dce729;
  }

  uint64_t _h = 0x9e3779b97f4a7c15ull;
  uint64_t _length = 0;
};

}  // namespace kel
