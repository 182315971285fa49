#pragma once
// Counts every heap allocation of the program: the benchmarks link AllocationCounter.cpp, which
// replaces operator new.

#include <atomic>

namespace arbook::bench {

long Allocations();

}  // namespace arbook::bench
