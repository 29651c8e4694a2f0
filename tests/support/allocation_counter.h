// Counting the allocations of a test program. Linking zumpley_allocation_counter
// replaces every form of the global operator new and delete with ones that
// count: tests compare the count before and after the code under test.
#pragma once

#include <cstddef>

// Every operator new so far in this process, on any thread.
long allocation_count();
// Blocks from operator new not yet given back.
long live_allocations();

// Asked before each operator new allocates; false refuses it (a nothrow new
// then returns null, the others throw std::bad_alloc). A refused one is
// counted too. Null (the default) accepts every allocation. A test that
// looks at the call stack from here finds the counter's own frames named
// zumpley_count_*.
using AllocationHook = bool (*)(std::size_t size, bool nothrow);
void set_allocation_hook(AllocationHook hook);
