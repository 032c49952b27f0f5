/*
 * Renders timed events into a WAV file, optionally brought to a true-peak target. With a target, a
 * throwaway processor first plays the events at unity "Master Gain" only to measure the true peak.
 * gainForTruePeak turns that peak into a "Master Gain" value, plus a gain for the file alone when
 * the parameter's range is not enough. A second, fresh processor then plays the events again. Each
 * block is scaled, checked for NaN or infinity, metered and written. Level warnings are added once
 * the writer has finished.
 */
#include "RenderJob.h"

#include "BlockPlayer.h"
#include "RenderError.h"

#include "processor/MasterGain.h"
#include "processor/ParameterIds.h"
#include "tools/common/WavWriter.h"

#include <cmath>

namespace RenderJob
{
namespace
{
juce::RangedAudioParameter& masterGainOf(AudioPluginAudioProcessor& processor)
{
    return *processor.parameters.getParameter(ParameterIds::masterGain);
}

void setMasterGain(AudioPluginAudioProcessor& processor, float value)
{
    auto& parameter = masterGainOf(processor);
    // setValueNotifyingHost takes a 0–1 value, so the value in the parameter's own range is
    // converted first.
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
}

juce::String signedDecibels(double decibels)
{
    return (decibels > 0.0 ? "+" : "") + juce::String(decibels, 1);
}

/** The true peak of the render at 0 dB "Master Gain". */
double measureAtUnity(const ProcessorFactory& makeProcessor, const TimedEvents& events,
                      const RenderOptions& options)
{
    auto processor = makeProcessor();
    // Measuring at unity lets gainForTruePeak predict any other setting as gainFor(value) times
    // this peak.
    setMasterGain(*processor, MasterGain::unity);
    LevelMeter meter;
    BlockPlayer::play(*processor, events, options.blockSize,
                      [&meter](const float* const* channels, int n) { meter.add(channels, n); });
    return meter.finish().truePeak;
}

void addLevelWarnings(const LevelReport& level, int bits, juce::StringArray& warnings)
{
    // Silence gives minus infinity here, but these values are only printed when a sample passed
    // full scale or the true peak is above 1.
    const double peakDb = 20.0 * std::log10(level.samplePeak);
    const double truePeakDb = 20.0 * std::log10(level.truePeak);
    // A 32-bit float file keeps samples beyond full scale, so it gets the true-peak note instead
    // of the clipping one.
    if (bits != 32 && level.clippedSamples > 0)
        warnings.add(juce::String(level.clippedSamples) + " samples clipped at full scale (peak " +
                     signedDecibels(peakDb) + " dBFS, true peak " + signedDecibels(truePeakDb) +
                     " dBTP): use --peak -1, or lower \"Master Gain\"");
    else if (level.truePeak > 1.0)
        warnings.add("the true peak is " + signedDecibels(truePeakDb) +
                     " dBTP: inter-sample peaks above full scale can clip when the file is "
                     "converted or played; --peak -1 leaves headroom");
}
} // namespace

Outcome renderToWav(const ProcessorFactory& makeProcessor, const TimedEvents& events,
                    const RenderOptions& options, const juce::File& target)
{
    Outcome outcome;

    // Without --peak the measuring pass is skipped entirely.
    const double truePeakAtUnity =
        options.peakDecibels ? measureAtUnity(makeProcessor, events, options) : 0.0;

    outcome.processor = makeProcessor();
    PeakGain gain;
    // With no target, or a silent measuring pass, "Master Gain" stays as the factory set it.
    if (options.peakDecibels && truePeakAtUnity > 0.0)
    {
        auto& parameter = masterGainOf(*outcome.processor);
        gain = gainForTruePeak(truePeakAtUnity, *options.peakDecibels,
                               [&parameter](float v)
                               { return parameter.getNormalisableRange().snapToLegalValue(v); });
        setMasterGain(*outcome.processor, gain.masterGain);

        if (gain.fileGain != 1.0f)
        {
            // For example, a fileGain of 2 is +6.0 dB: the file gets the 6 dB and the warning says
            // the plug-in plays the hit 6.0 dB quieter.
            const double missing = 20.0 * std::log10(static_cast<double>(gain.fileGain));
            outcome.warnings.add("reaching " + juce::String(*options.peakDecibels, 1) +
                                 " dBTP needs " + signedDecibels(missing) +
                                 " dB beyond \"Master Gain\"'s range: the file has it, while "
                                 "the plug-in plays the hit " +
                                 juce::String(std::abs(missing), 1) + " dB " +
                                 (missing > 0.0 ? "quieter" : "louder"));
        }
    }

    WavFileWriter writer;
    if (const auto error = writer.open(target, options.sampleRate, 2, options.bits);
        error.isNotEmpty())
        throw RenderError(RenderError::unwritableOutput, error);

    LevelMeter meter;
    // Scratch buffers per channel, reused across blocks and resized to each block's length.
    std::vector<float> scaled[2];
    BlockPlayer::play(*outcome.processor, events, options.blockSize,
                      [&](const float* const* channels, int n)
                      {
                          const float* out[2] = {channels[0], channels[1]};
                          // When fileGain is 1, the processor's own buffers are metered and
                          // written without a copy.
                          if (gain.fileGain != 1.0f)
                              for (int c = 0; c < 2; ++c)
                              {
                                  auto& buffer = scaled[c];
                                  buffer.resize(static_cast<std::size_t>(n));
                                  for (int i = 0; i < n; ++i)
                                      buffer[static_cast<std::size_t>(i)] =
                                          channels[c][i] * gain.fileGain;
                                  out[c] = buffer.data();
                              }
                          // Written as integers, a NaN would silently become zero: stop.
                          for (int c = 0; c < 2; ++c)
                              for (int i = 0; i < n; ++i)
                                  if (!std::isfinite(out[c][i]))
                                      throw RenderError(RenderError::unreadableInput,
                                                        "the hit holds samples that are not "
                                                        "numbers (NaN or infinite); nothing "
                                                        "was written");
                          // The meter sees the scaled samples, so the report describes the file
                          // rather than the plug-in's output.
                          meter.add(out, n);
                          writer.write(out, n);
                      });

    if (const auto error = writer.finish(); error.isNotEmpty())
        throw RenderError(RenderError::unwritableOutput, error);

    outcome.level = meter.finish();
    // Appended after any fileGain warning, so that one comes first.
    addLevelWarnings(outcome.level, options.bits, outcome.warnings);
    return outcome;
}
} // namespace RenderJob
