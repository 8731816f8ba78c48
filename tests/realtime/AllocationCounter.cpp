/*
 * Replaces the C allocation functions and the global operator new and delete with versions that
 * note each allocation and hand the work to glibc's own allocator. A note adds to the count only
 * on a thread where a ScopedAllocationCount is alive, so other threads neither raise the number
 * nor see it. Releases pass straight through uncounted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// The allocator under its internal names: calling malloc from the replacement malloc would recurse
// without end.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
// Both start from constants, so reading them inside malloc runs no constructor.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

// With SORVANTA_TRAP_ON_ALLOCATION set, the first counted allocation stops the program where
// it happens, for a debugger to show who allocated.
const bool trapOnAllocation = std::getenv ("SORVANTA_TRAP_ON_ALLOCATION") != nullptr;

inline void noteAllocation()
{
    if (counting)
    {
        ++allocations;
        if (trapOnAllocation)
            __builtin_trap();
    }
}
}

namespace allocation_counter
{
ScopedAllocationCount::ScopedAllocationCount()
{
    // Each scope starts from zero, so scopes on one thread must not nest: an inner one would clear
    // the outer's count and end its counting.
    allocations = 0;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount() { counting = false; }

std::size_t ScopedAllocationCount::count() const { return allocations; }
}

extern "C"
{
void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *out = __libc_memalign (alignment, size);
    return *out != nullptr ? 0 : 12;
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void free (void* p) { __libc_free (p); }
}

// Goes to __libc_malloc rather than malloc, so that one new counts once. A request for 0 bytes
// becomes 1, since malloc may answer 0 with null, which would read as a failure here.
void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& t) noexcept { return operator new (size, t); }
void* operator new (std::size_t size, std::align_val_t a)
{
    noteAllocation();
    if (void* p = __libc_memalign ((std::size_t) a, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t a) { return operator new (size, a); }
// __libc_free also takes blocks from __libc_memalign, so the aligned forms need no path of their
// own.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
