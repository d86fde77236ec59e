/*
 * Keeps one running byte total that callers change through a reference.
 */
#include "platform/draw/upload_counter.h"

namespace kel {

int64_t& UploadCounter::Bytes() {
  static int64_t bytes = 0;
  return bytes;
}

}  // namespace kel
