#include "SincTable.h"

#include <cmath>

namespace
{
// The pass band ends at 0.45 and the stop band begins at 0.5 of the reading rate: the cut-off
// sits between them, and the window's shape gives the stop band's depth.
constexpr double cutoff = 0.4745;
constexpr double kaiserBeta = 10.0;
// The short kernel: its cut-off halfway between the pass band's end (0.225) and the first
// image (0.75); a steeper window, as its transition is wide.
constexpr double shortCutoff = 0.4875;
constexpr double shortKaiserBeta = 13.0;
constexpr double pi = 3.14159265358979323846;

/** The modified Bessel function of the first kind, order 0, by its power series. */
double besselI0(double x) noexcept
{
    double sum = 1.0, term = 1.0;
    const double quarterSquare = 0.25 * x * x;
    for (int k = 1; k < 200 && term > 1e-21 * sum; ++k)
    {
        term *= quarterSquare / (static_cast<double>(k) * static_cast<double>(k));
        sum += term;
    }
    return sum;
}

/** A Kaiser-windowed sinc reaching halfWidth frames to each side. */
double windowedSinc(double t, double reach, double cutoffHere, double beta) noexcept
{
    if (!(std::abs(t) < reach))
        return 0.0;
    const double x = 2.0 * cutoffHere * t;
    const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
    const double r = t / reach;
    const double window = besselI0(beta * std::sqrt(1.0 - r * r)) / besselI0(beta);
    return 2.0 * cutoffHere * sinc * window;
}

/** A bank of resolution rows of taps, each followed by its differences to the next row. */
std::vector<float> bankOf(int taps, int resolution, double (*kernel)(double) noexcept)
{
    std::vector<float> bank(static_cast<std::size_t>(resolution) * 2 *
                            static_cast<std::size_t>(taps));
    const int halfWidth = taps / 2;
    for (int p = 0; p < resolution; ++p)
    {
        float* row = bank.data() + static_cast<std::size_t>(p) * 2 * static_cast<std::size_t>(taps);
        const double fraction = static_cast<double>(p) / resolution;
        const double nextFraction = static_cast<double>(p + 1) / resolution;
        for (int m = 0; m < taps; ++m)
        {
            const double offset = static_cast<double>(m - halfWidth + 1);
            const auto here = static_cast<float>(kernel(offset - fraction));
            const auto next = static_cast<float>(kernel(offset - nextFraction));
            row[m] = here;
            row[taps + m] = next - here;
        }
    }
    return bank;
}
} // namespace

double SincTable::exactAt(double t) noexcept
{
    return windowedSinc(t, static_cast<double>(halfWidth), cutoff, kaiserBeta);
}

double SincTable::exactShortAt(double t) noexcept
{
    return windowedSinc(t, static_cast<double>(shortHalfWidth), shortCutoff, shortKaiserBeta);
}

SincTable::SincTable()
{
    // The points, with a few zeros after the last so that interpolating next to the end
    // never reads past them.
    const int count = halfWidth * resolution;
    kernelPoints.assign(static_cast<std::size_t>(count + 16), 0.0f);
    for (int j = 0; j < count; ++j)
        kernelPoints[static_cast<std::size_t>(j)] =
            static_cast<float>(exactAt(static_cast<double>(j) / resolution));

    bank = bankOf(taps, resolution, exactAt);
    shortBank = bankOf(shortTaps, resolution, exactShortAt);
}

const SincTable& SincTable::get()
{
    static const SincTable table;
    return table;
}
