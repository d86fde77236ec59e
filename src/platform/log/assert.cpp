/*
 * Writes a failed check to standard error and flushes it before the abort, which need not flush
 * streams.
 */
#include "platform/log/assert.h"

#include <cstdio>
#include <cstdlib>

namespace kel::detail {

void AssertFailed(const char* file, int line, const char* condition, const char* message) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kel::detail
