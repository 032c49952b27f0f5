#pragma once

#include <complex>
#include <vector>

/** The power in each frequency bin of short frames of a signal: a Hann window and a radix-2 FFT of
   a fixed size, reused frame after frame without allocating. Plain C++; one instance per thread. */
class FramePower
{
public:
    /** size: a power of two, at least 16. */
    explicit FramePower(int size);

    int size() const noexcept { return n; }
    int numBins() const noexcept { return n / 2 + 1; }

    /** Windows size samples from frame (zeros where the frame runs past numAvailable) and
        writes numBins() powers (|X|^2 of the windowed frame) to power. */
    void compute(const float* frame, int numAvailable, float* power);

private:
    int n;
    std::vector<float> window;
    std::vector<std::complex<double>> twiddles;
    std::vector<int> bitReversed;
    std::vector<std::complex<double>> buffer;
};
