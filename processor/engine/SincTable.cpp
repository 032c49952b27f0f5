#include "SincTable.h"

#include <cmath>

namespace
{
// The pass band ends at 0.45 and the stop band begins at 0.5 of the reading rate: the cut-off
// sits between them, and the window's shape gives the stop band's depth.
constexpr double cutoff = 0.4745;
constexpr double kaiserBeta = 10.0;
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
} // namespace

double SincTable::exactAt(double t) noexcept
{
    const double reach = static_cast<double>(halfWidth);
    if (!(std::abs(t) < reach))
        return 0.0;
    const double x = 2.0 * cutoff * t;
    const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
    const double r = t / reach;
    const double window = besselI0(kaiserBeta * std::sqrt(1.0 - r * r)) / besselI0(kaiserBeta);
    return 2.0 * cutoff * sinc * window;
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

    bank.resize(static_cast<std::size_t>(resolution) * 2 * taps);
    for (int p = 0; p < resolution; ++p)
    {
        float* row = bank.data() + static_cast<std::size_t>(p) * 2 * taps;
        const double fraction = static_cast<double>(p) / resolution;
        const double nextFraction = static_cast<double>(p + 1) / resolution;
        for (int m = 0; m < taps; ++m)
        {
            const double offset = static_cast<double>(m - halfWidth + 1);
            const auto here = static_cast<float>(exactAt(offset - fraction));
            const auto next = static_cast<float>(exactAt(offset - nextFraction));
            row[m] = here;
            row[taps + m] = next - here;
        }
    }
}

const SincTable& SincTable::get()
{
    static const SincTable table;
    return table;
}
