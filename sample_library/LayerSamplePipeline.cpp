/*
 * Keeps one layer's sample in three stages: the decoded file, channels shaped at the file's rate,
 * and those channels resampled to the target rate. buildPlaybackChannel cuts, fades and reverses a
 * playback channel from the last stage on request. loadFile and setTargetSampleRate rebuild both
 * later stages through prepareFromFile. refreshSettings does so only when the inputs recorded in
 * preparedWith differ, and refreshResampling redoes just the last stage when Quality changed.
 */
#include "LayerSamplePipeline.h"

#include <algorithm>

namespace
{
// Length of the fade on each playback segment's end, and also on its start for layers 2 and 3 in
// cut mode.
constexpr double segmentFadeMs = 40.0;
} // namespace

LayerSamplePipeline::LayerSamplePipeline(int index, Settings switches)
    : layerIndex(index)
    , settings(std::move(switches))
{
}

void LayerSamplePipeline::clear()
{
    file = juce::File();
    fileStamp = {};
    // Empty contents hold no samples, so hasFile() turns false and both refresh methods do nothing
    // until the next load.
    fileContents = {};
    // Swapped with empty ones so that the memory goes too.
    Samples().swap(preparedLeft);
    Samples().swap(preparedRight);
    Samples().swap(resampledLeft);
    Samples().swap(resampledRight);
}

juce::String LayerSamplePipeline::loadFile(const juce::File& newFile, double targetRate)
{
    // Stamped before reading: a file rewritten while it is read then counts as changed.
    const auto stamp = FileStamp::of(newFile);
    juce::String error;
    auto contents = reader.read(newFile, error);
    // Returning here, before any member is touched, is what leaves the previous file and buffers
    // in place on failure.
    if (!contents)
        return error;

    // A rate of zero or less keeps the current target, so a load before the host's rate is known
    // uses the last one (44100 at first).
    if (targetRate > 0.0)
        targetSampleRate = targetRate;
    file = newFile;
    fileStamp = stamp;
    fileContents = std::move(*contents);
    prepareFromFile();
    return {};
}

LayerSamplePipeline::PreparedWith LayerSamplePipeline::currentPreparation() const
{
    const auto rule = settings.shaping();
    return {settings.phaseInverted(), rule,
            SampleShaping::fadesInWhileLoading(rule, settings.cutMode(), layerIndex)};
}

void LayerSamplePipeline::prepareFromFile()
{
    const auto& audio = fileContents.audio;
    if (audio.getNumSamples() == 0)
        return;

    preparedWith = currentPreparation();
    const int frames = audio.getNumSamples();
    const auto shape = [&](int channel)
    {
        return SampleShaping::shapeChannel(preparedWith.rule, audio.getReadPointer(channel), frames,
                                           preparedWith.inverted, fileContents.sampleRate,
                                           targetSampleRate, preparedWith.fadedIn);
    };
    preparedLeft = shape(0);
    // A mono file gives a right channel equal to the left, rather than shaping the same data
    // twice.
    preparedRight = audio.getNumChannels() == 1 ? preparedLeft : shape(1);

    resamplePrepared();
}

void LayerSamplePipeline::resamplePrepared()
{
    // File rate over target rate: a 44100 Hz file played at 48000 Hz gives 0.91875.
    const double ratio = fileContents.sampleRate / targetSampleRate;
    resampledBandLimited = settings.bandLimited();
    const auto resampling = resampledBandLimited ? SampleProcessing::Resampling::bandLimited
                                                 : SampleProcessing::Resampling::lagrange;
    resampledLeft = SampleProcessing::resample(preparedLeft, ratio, resampling);
    resampledRight = SampleProcessing::resample(preparedRight, ratio, resampling);
}

bool LayerSamplePipeline::refreshResampling()
{
    if (!hasFile() || settings.bandLimited() == resampledBandLimited)
        return false;
    resamplePrepared();
    return true;
}

void LayerSamplePipeline::setTargetSampleRate(double rate)
{
    // The negated test also turns away NaN, and an unchanged rate costs nothing. A new rate
    // reshapes as well as resamples, since shapeChannel takes the target rate.
    if (!(rate > 0.0) || rate == targetSampleRate)
        return;

    targetSampleRate = rate;
    prepareFromFile();
}

bool LayerSamplePipeline::refreshSettings()
{
    if (!hasFile() || currentPreparation() == preparedWith)
        return false;

    // Prepared again rather than patched (negated, faded in): data built by a path of changes
    // must equal what a restored state, which loads with the final settings, builds.
    prepareFromFile();
    return true;
}

LayerSamplePipeline::Samples LayerSamplePipeline::buildPlaybackChannel(int channel) const
{
    const auto& source = channel == 0 ? resampledLeft : resampledRight;
    const bool cut = settings.cutMode();

    Samples result;
    if (!cut || source.empty())
    {
        result = source;
    }
    else
    {
        const auto n = static_cast<double>(source.size());
        const double firstMs = settings.firstCutMs();
        // Segment bounds in target-rate samples: with both cuts at 15.625 ms and 48000 Hz, a is
        // 750 and b is 1500. Layer 1 then gets [0, 750), layer 2 gets [750, 1500) and layer 3 gets
        // the rest.
        const double a = firstMs * targetSampleRate / 1000.0;
        const double b = (firstMs + settings.secondCutMs()) * targetSampleRate / 1000.0;
        const auto at = [&source](double position)
        { return source.begin() + static_cast<std::ptrdiff_t>(std::trunc(position)); };

        // A layer whose bounds do not fit gets an empty channel: with 1200 samples, layers 2 and 3
        // get nothing while layer 1 still gets 750.
        if (layerIndex == 0 && a < n)
            result.assign(source.begin(), at(a));
        else if (layerIndex == 1 && b < n)
            result.assign(at(a), at(b));
        else if (layerIndex == 2 && b < n)
            result.assign(at(b), source.end());
    }

    const float fadeLength = SampleProcessing::lengthInSamples(targetSampleRate, segmentFadeMs);
    SampleProcessing::fadeOut(result, fadeLength);
    if (cut && layerIndex > 0)
        SampleProcessing::fadeIn(result, fadeLength);
    // Reversal comes after the fades, so the faded end is heard first.
    if (settings.reversed())
        std::reverse(result.begin(), result.end());
    return result;
}
