#pragma once
#include <cstdint>

namespace kel::bench {
/// Heap allocations made by the benchmark program so far (operator new is counted).
uint64_t Allocations();
}
