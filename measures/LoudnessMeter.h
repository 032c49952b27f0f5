#pragma once

#include <vector>

/** Integrated loudness per ITU-R BS.1770-4: K-weighting (a high shelf and a high-pass), mean
    square over 400 ms blocks overlapping by 75 %, an absolute gate at -70 LKFS and a relative
    gate 10 LU below the loudness of the blocks above it. Left and right count with weight 1.

    A one-shot is measured as it plays: followed by silence. The signal is padded with zeros
    to a whole number of 100 ms steps and at least one 400 ms block, so that a sound shorter
    than a block has a loudness and the end of a tail is not dropped. */
namespace LoudnessMeter
{
/** The loudness in LKFS (LUFS) of channels of equal length at the given rate; -inf for
    silence. Pass a mono one-shot twice to measure it as it sounds centred in a stereo mix. */
double integrated(const std::vector<const float*>& channels, int numFrames, double sampleRate);

/** The two K-weighting sections at a rate, as {b0, b1, b2, a1, a2} with a0 = 1. */
struct Section
{
    double b0, b1, b2, a1, a2;
};
Section shelfAt(double sampleRate);
Section highPassAt(double sampleRate);
} // namespace LoudnessMeter
