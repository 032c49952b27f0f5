#pragma once

#include "SampleProcessing.h"

/** How a loaded one-shot is trimmed at its ends and faded out: the shaping rule.

    Two rules exist, and a saved state or preset names the one it was made with, so that a
    project keeps its sound:

    - absoluteTrim (1), the first rule: a channel is trimmed where it falls below -40 dBFS and
      the last 500 ms of what remains are faded out (counted in samples at the host's rate),
      and in cut mode layers 2 and 3 are also faded in over their first 40 ms while loading.
      Short and quiet one-shots lose much of their level or vanish under it.
    - relativeTrim (2), the current rule: a channel is trimmed where it falls 60 dB below its
      own peak, and the fade-out takes the shorter of 500 ms and the last quarter of what
      remains, so a one-shot keeps its attack, its level and its tail. Loading does not depend
      on the cut mode. */
namespace SampleShaping
{
using Samples = SampleProcessing::Samples;

enum class Rule : int
{
    absoluteTrim = 1,
    relativeTrim = 2
};

/** The rule of new instances and new projects. */
inline constexpr Rule current = Rule::relativeTrim;

/** The rule of states and presets that name none: those saved before the rules had names. */
inline constexpr Rule legacy = Rule::absoluteTrim;

/** The rule a stored number names; nothing for a number no rule has. */
bool fromNumber(int number, Rule& rule) noexcept;

/** How far below its own peak the relative rule trims a channel, in decibels. */
inline constexpr double relativeTrimDecibels = -60.0;

/** The longest load fade-out, and the largest part of the trimmed channel it may take under
    the relative rule. */
inline constexpr double fadeOutMs = 500.0;
inline constexpr double fadeOutLongestPart = 0.25;

/** The channel without its quiet ends, sign flipped when invert is set (see the rules). */
Samples trimmedCopy(Rule rule, const float* channel, int numSamples, bool invert);

/** The load fade-out's length in samples for a channel of n samples at the file's rate. */
float fadeOutLength(Rule rule, std::size_t n, double fileRate, double targetRate);

/** True when loading fades the channel in (the first rule, cut mode, layers 2 and 3). */
bool fadesInWhileLoading(Rule rule, bool cutMode, int layerIndex) noexcept;

/** Trims, normalises and fades one channel of a file as the rule says, at the file's rate;
    fadeIn as fadesInWhileLoading says. */
Samples shapeChannel(Rule rule, const float* channel, int numSamples, bool invert, double fileRate,
                     double targetRate, bool fadeIn);
} // namespace SampleShaping
