#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made on the calling thread while a ScopedAllocationCount is alive.
// The counting replaces operator new and the malloc family for the whole test program.
namespace allocation_counter
{
struct ScopedAllocationCount
{
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    std::size_t count() const;
};
}
