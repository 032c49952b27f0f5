#include "BlockPlayer.h"

namespace BlockPlayer
{
namespace
{
// A hit that is still sounding this long after the last event is cut off: something keeps
// it going.
constexpr double longestHitSeconds = 600.0;

/** Holds back runs of silent frames until more sound follows, so that a render ends with its
    last sound. */
class TrailingSilenceTrimmer
{
public:
    TrailingSilenceTrimmer(const Sink& sinkToUse, int blockSize)
        : sink(sinkToUse)
        , zeros(static_cast<std::size_t>(blockSize), 0.0f)
    {
    }

    void add(const float* const* channels, int numFrames)
    {
        int end = numFrames;
        while (end > 0 && channels[0][end - 1] == 0.0f && channels[1][end - 1] == 0.0f)
            --end;
        if (end == 0)
        {
            heldBack += numFrames;
            return;
        }

        flushHeldBack();
        sink(channels, end);
        passed += end;
        heldBack = numFrames - end;
    }

    juce::int64 framesPassed() const noexcept { return passed; }

private:
    void flushHeldBack()
    {
        const float* silence[] = {zeros.data(), zeros.data()};
        const auto chunk = static_cast<juce::int64>(zeros.size());
        while (heldBack > 0)
        {
            const auto n = static_cast<int>(std::min(heldBack, chunk));
            sink(silence, n);
            passed += n;
            heldBack -= n;
        }
    }

    const Sink& sink;
    std::vector<float> zeros;
    juce::int64 heldBack = 0, passed = 0;
};
} // namespace

juce::int64 play(AudioPluginAudioProcessor& processor, const TimedEvents& events, int blockSize,
                 const Sink& sink)
{
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;

    processor.sampleLayers.handlePendingWork();
    block.clear();
    processor.processBlock(block, midi); // the engine takes the layers' data

    const juce::int64 lastEvent = events.empty() ? 0 : events.back().sample;
    const auto limit =
        lastEvent + static_cast<juce::int64>(longestHitSeconds * processor.getSampleRate());
    TrailingSilenceTrimmer trimmer(sink, blockSize);
    std::size_t next = 0;

    for (juce::int64 start = 0; start < limit; start += blockSize)
    {
        if (next == events.size() && !processor.engine.isPlaying())
            break;

        midi.clear();
        for (; next < events.size() && events[next].sample < start + blockSize; ++next)
            midi.addEvent(events[next].message, static_cast<int>(events[next].sample - start));

        processor.processBlock(block, midi); // which clears the block first
        trimmer.add(block.getArrayOfReadPointers(), blockSize);
    }
    return trimmer.framesPassed();
}

TimedEvents singleNote(int note)
{
    // At full velocity: the hit as designed, whatever "Velocity" is set to.
    return {{0, juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(127))}};
}
} // namespace BlockPlayer
