/*
 * Replaces the C allocation functions and the global operator new and delete forms so that each
 * call made on a thread between start and stop adds to that thread's counters before forwarding to
 * glibc's __libc_ implementations. start zeroes both counters and only then turns counting on, and
 * stop turns it off and returns the pair, so calls outside that window go uncounted. The throwing
 * new forms round a zero size up to one byte and throw std::bad_alloc when glibc returns null.
 * Every delete form goes through release, so sized and aligned deletes are counted like plain
 * free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// glibc's own implementations, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);
}

namespace
{
// Static thread-local storage of the executable itself: reading it never allocates.
__thread bool counting = false;
__thread long allocations = 0;
__thread long frees = 0;

// Called before the real allocation, so an attempt that fails is counted too.
inline void countAllocation() noexcept
{
    if (counting)
        ++allocations;
}

// Freeing null does nothing, so deleting a null pointer adds nothing to frees.
inline void countFree(void* p) noexcept
{
    if (counting && p != nullptr)
        ++frees;
}

inline void release(void* p) noexcept
{
    countFree(p);
    __libc_free(p);
}

void* allocateOrThrow(std::size_t size)
{
    countAllocation();
    // A zero-byte request is passed to malloc as one byte, because operator new must return a
    // distinct non-null pointer even for size zero.
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    // std::align_val_t is an enum over std::size_t, so the cast passes the alignment itself to
    // memalign.
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter
{
void start() noexcept
{
    // The counters are reset before counting turns on, so the only calls counted are the ones that
    // come after start.
    allocations = 0;
    frees = 0;
    counting = true;
}

Counts stop() noexcept
{
    counting = false;
    return {allocations, frees};
}
} // namespace AllocationCounter

extern "C"
{
    void* malloc(std::size_t size)
    {
        countAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size)
    {
        countAllocation();
        return __libc_realloc(p, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        *result = __libc_memalign(alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }

    // Uses the same rule as delete: a null pointer is not counted as a free.
    void free(void* p)
    {
        countFree(p);
        __libc_free(p);
    }
}

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow(size, a);
}
// The nothrow forms are counted the same way, but they return null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}

// All eight delete forms ignore their size and alignment arguments, since each block came from
// __libc_malloc or __libc_memalign and __libc_free takes either.
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
