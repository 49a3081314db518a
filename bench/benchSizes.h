#pragma once
// The sizes a benchmark of a growing workload runs at: its first argument from Low to High,
// each twice the one before, so that its fitted order of growth (->Complexity()) reads from
// round figures.

#include <benchmark/benchmark.h>
#include <cstdint>

namespace bench {

inline void Doubling(benchmark::internal::Benchmark* B, int64_t Low, int64_t High)
{
    for (int64_t n = Low; n <= High; n *= 2)
        B->Arg(n);
}

} // namespace bench
