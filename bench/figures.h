#pragma once
// Figures: named results that scripts/bench prints as "figure NAME VALUE UNIT".

#include <benchmark/benchmark.h>

#include <string>

namespace kel::bench {

/// Reports the time per iteration of this benchmark as a figure in `unit` ("ns", "us" or "ms").
inline void FigureTime(benchmark::State& state, const std::string& name, const std::string& unit) {
  const double scale = unit == "ns" ? 1e-9 : unit == "us" ? 1e-6 : unit == "ms" ? 1e-3 : 1.0;
  state.counters["figure:" + name + ":" + unit] =
      benchmark::Counter(scale, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Reports a value measured by the benchmark itself (a ratio, a count).
inline void Figure(benchmark::State& state, const std::string& name, double value, const std::string& unit) {
  state.counters["figure:" + name + ":" + unit] = value;
}

}  // namespace kel::bench
