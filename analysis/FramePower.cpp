/*
 * The constructor precomputes a Hann window, the FFT twiddle factors and a bit-reversal table.
 * compute writes the windowed samples into buffer in bit-reversed order, runs in-place iterative
 * radix-2 butterflies over it, and takes the squared magnitude of the first n/2+1 bins.
 */
#include "FramePower.h"

#include <cmath>

FramePower::FramePower(int size)
    : n(size)
    , window(static_cast<size_t>(size))
    , twiddles(static_cast<size_t>(size / 2))
    , bitReversed(static_cast<size_t>(size))
    , buffer(static_cast<size_t>(size))
{
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
        window[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * i / n));
    for (int i = 0; i < n / 2; ++i)
        twiddles[static_cast<size_t>(i)] = std::polar(1.0, -2.0 * pi * i / n);

    // bits ends up as log2(n), which is 4 when n is 16.
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    for (int i = 0; i < n; ++i)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            reversed |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed[static_cast<size_t>(i)] = reversed;
    }
}

void FramePower::compute(const float* frame, int numAvailable, float* power)
{
    for (int i = 0; i < n; ++i)
    {
        const double sample = i < numAvailable ? static_cast<double>(frame[i]) : 0.0;
        buffer[static_cast<size_t>(bitReversed[static_cast<size_t>(i)])] =
            sample * static_cast<double>(window[static_cast<size_t>(i)]);
    }

    // Stages run with half = 1, 2, … n/2. step spaces out the twiddles each stage uses and falls
    // to 1 in the last stage.
    for (int half = 1; half < n; half *= 2)
    {
        const int step = n / (2 * half);
        for (int start = 0; start < n; start += 2 * half)
            for (int k = 0; k < half; ++k)
            {
                auto& a = buffer[static_cast<size_t>(start + k)];
                auto& b = buffer[static_cast<size_t>(start + k + half)];
                const auto t = twiddles[static_cast<size_t>(k * step)] * b;
                b = a - t;
                a += t;
            }
    }

    // A real input has a mirror-symmetric spectrum, so bins beyond n/2 add nothing.
    for (int k = 0; k < numBins(); ++k)
        power[k] = static_cast<float>(std::norm(buffer[static_cast<size_t>(k)]));
}
