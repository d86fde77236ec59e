#pragma once
#include <cstddef>

namespace kel {

/// A small dense number per type, for tables indexed by type.
size_t NextTypeKey();
template <class T>
size_t TypeKey() {
  static const size_t key = NextTypeKey();
  return key;
}

}  // namespace kel
