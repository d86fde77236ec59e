/*
 * Maps each dependency status to fixed text for messages; a number outside the enumerators falls
 * through to "unknown".
 */
#include "platform/services/dependency_status.h"

namespace kel {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::available: return "available";
    case DependencyStatus::no_worker: return "no_worker";
    case DependencyStatus::disabled: return "disabled";
  }
  return "unknown";
}

}  // namespace kel
