/*
 * Numbers types from an atomic counter, so first uses on different threads get different keys, and
 * logs uses of undeclared signal kinds.
 */
#include "platform/compose/signal_bus.h"

#include <atomic>

#include "platform/log/log.h"

namespace kel {

size_t NextTypeKey() {
  static std::atomic<size_t> next{0};
  return next++;
}

void SignalBus::ReportUndeclared(const char* what, const char* type_name) {
  log::Error(std::string("signal bus: tried to ") + what + " a signal kind that was never declared (" +
             type_name + "): is the composition root in the scene?");
}

}  // namespace kel
