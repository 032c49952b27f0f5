#pragma once

#include <cstddef>

/** Counts heap allocations and frees made by the calling thread while counting is on. The
    global operator new/delete and the C allocation functions are replaced in this test
    program to feed it. */
namespace AllocationCounter
{
struct Counts
{
    long allocations = 0;
    long frees = 0;
};

/** Starts counting on the calling thread, from zero. */
void start() noexcept;

/** Stops counting on the calling thread and returns what it counted. */
Counts stop() noexcept;
} // namespace AllocationCounter
