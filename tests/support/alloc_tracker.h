#pragma once

#include <cstddef>

namespace lftest {

// Largest single operator new request since the last reset.
void ResetLargestAllocation();
size_t LargestAllocation();

} // namespace lftest
