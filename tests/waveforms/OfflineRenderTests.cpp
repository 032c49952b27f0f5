// The offline render behind the exports: the real processor's hit (or one layer), rendered on
// an engine of the export's own block by block until the sound has ended, while the host's
// audio goes on untouched.

#include "WaveformTestSupport.h"

#include "waveforms/OfflineRender.h"

using namespace WaveformTest;

namespace
{
/** The largest difference between the render and the host's render, over the render's
    length, and whether the host heard nothing after it. */
void expectSameAsHeard(const juce::AudioBuffer<float>& rendered,
                       const juce::AudioBuffer<float>& heard)
{
    ASSERT_LE(rendered.getNumSamples(), heard.getNumSamples());
    for (int c = 0; c < 2; ++c)
    {
        float largest = 0.0f;
        for (int i = 0; i < rendered.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(rendered.getSample(c, i) - heard.getSample(c, i)));
        EXPECT_LT(largest, 1e-6f) << "channel " << c;
        EXPECT_EQ(heard.getMagnitude(c, rendered.getNumSamples(),
                                     heard.getNumSamples() - rendered.getNumSamples()),
                  0.0f)
            << "the host heard more than was rendered, channel " << c;
    }
}

/** A processor with samples, and a twin set up alike that plays what the host would hear. */
struct Twins : SampledProcessor
{
    SampledProcessor twin;

    void loadBoth(int layer, const std::vector<float>& samples, double rate = 44100.0)
    {
        load(layer, samples, rate);
        twin.load(layer, samples, rate);
    }

    void setBoth(const juce::String& id, float value)
    {
        set(id, value);
        twin.set(id, value);
    }
};
} // namespace

TEST(OfflineRender, TheHitIsWhatTheHostHearsInEveryLayout)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] = {
        {"parallel", {}},
        {"cut mode", {{"Cut", 1}, {"Compress", 2}, {"Reverb", 3}}},
        {"Reverse 4 and Phase Invert 4", {{"Reverse 4", 1}, {"Phase Invert 4", 1}}},
        {"a layer switched off", {{"Active 2", 0}}},
        {"shaped",
         {{"Attack 1", 0.3f},
          {"Release 4", 0.5f},
          {"Pitch 3", -5},
          {"Filter 4", 0.2f},
          {"Master Gain", 3}}},
    };
    for (const auto& test : cases)
    {
        Twins f;
        f.loadBoth(0, decayingTone(6000, 0.02));
        f.loadBoth(1, decayingTone(20000, 0.005));
        f.loadBoth(2, steadyTone(9000, 0.011));
        for (const auto& [id, value] : test.settings)
            f.setBoth(id, value);

        auto target = f.renderTarget();
        const auto sound = OfflineRender::renderHit(target);
        SCOPED_TRACE(test.what);
        EXPECT_GT(sound.audio.getNumSamples(), 5000);
        EXPECT_EQ(sound.sampleRate, 44100.0);
        expectSameAsHeard(sound.audio, f.twin.hostRender());
    }
}

TEST(OfflineRender, RendersUntilTheSoundHasEndedHoweverLongAndWhateverItHoldsInside)
{
    // A 40,000-frame hit followed by silence; one longer than the 100,000 frames (2.27 s) a
    // single block once held; one with silence inside; each as heard, to its last sound.
    std::vector<float> gap = steadyTone(5000, 0.01);
    gap.resize(13000, 0.0f);
    const auto tail = steadyTone(5000, 0.013);
    gap.insert(gap.end(), tail.begin(), tail.end());

    struct Case
    {
        const char* what;
        std::vector<float> sample;
        int expectedLength;
    };
    const Case cases[] = {
        {"a 40,000-frame hit", steadyTone(40000, 0.01), 40000},
        {"a 3-second hit", steadyTone(132300, 0.003), 132300},
        {"silence inside", gap, 18000},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        Twins f;
        f.setBoth("Quality", 0); // the classic resampler, which begins every hit with zeros
        f.loadBoth(0, test.sample);
        f.setBoth("Active 2", 0);
        f.setBoth("Active 3", 0);

        auto target = f.renderTarget();
        const auto sound = OfflineRender::renderHit(target);
        EXPECT_EQ(sound.audio.getNumSamples(), test.expectedLength);
        expectSameAsHeard(sound.audio, f.twin.hostRender());

        // Every hit begins with a pair of exact zeros (the classic resampler's), where a
        // search for the first two zeros would have ended it.
        EXPECT_EQ(sound.audio.getSample(0, 0), 0.0f);
        EXPECT_EQ(sound.audio.getSample(0, 1), 0.0f);
    }
}

TEST(OfflineRender, StatesTheRateTheEngineRendersAt)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        SampledProcessor p;
        p.load(0, steadyTone(44100, 0.01), 44100.0);
        p.processor.prepareToPlay(rate, 512);

        auto target = p.renderTarget();
        const auto sound = OfflineRender::renderHit(target);
        EXPECT_EQ(sound.sampleRate, rate);
        // One second of sound at any rate (give or take the resampler's edges).
        EXPECT_NEAR(sound.audio.getNumSamples(), rate, 4.0) << rate;
    }
}

TEST(OfflineRender, ALayerIsRenderedAloneAsItsPlayButtonAuditionsIt)
{
    Twins f;
    f.loadBoth(0, steadyTone(8000, 0.02));
    f.loadBoth(1, decayingTone(12000, 0.007));
    f.loadBoth(2, steadyTone(30000, 0.004));
    f.setBoth("Gain 2", -6);
    f.setBoth("Pitch 2", 3);
    f.setBoth("Reverse 2", 1);
    f.setBoth("Filter 4", 0.1f); // the combined stage, which an audition passes by

    // Clicks that the host has not played yet (its transport may be stopped) stay out of it.
    f.processor.engine.layers[0].requestRestart();
    f.processor.engine.triggerHit();

    auto target = f.renderTarget();
    const auto sound = OfflineRender::renderLayer(target, 1);
    EXPECT_GT(sound.audio.getNumSamples(), 5000);
    expectSameAsHeard(sound.audio, f.twin.hostRender(1));

    // A layer switched off, or the whole engine, renders nothing.
    f.set("Active 3", 0);
    EXPECT_TRUE(OfflineRender::renderLayer(target, 2).isSilent());
    f.set("Active 4", 0);
    EXPECT_TRUE(OfflineRender::renderLayer(target, 0).isSilent());
    EXPECT_TRUE(OfflineRender::renderHit(target).isSilent());
}

TEST(OfflineRender, LeavesTheEngineAtRestAndTheProcessingAsItWas)
{
    SampledProcessor p;
    p.load(0, steadyTone(8000, 0.02));
    p.load(1, steadyTone(8000, 0.02));
    p.set("Active 2", 0); // the hit's render starts even a switched-off layer
    auto target = p.renderTarget();

    ASSERT_FALSE(OfflineRender::renderHit(target).isSilent());
    EXPECT_FALSE(p.processor.engine.isPlaying());
    EXPECT_FALSE(p.processor.isSuspended());

    // A layer's play button auditions it afterwards, without the combined stage.
    p.processor.engine.layers[0].requestRestart();
    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer none;
    p.processor.processBlock(block, none);
    EXPECT_FALSE(p.processor.engine.isPlaying());
    EXPECT_GT(block.getMagnitude(0, 0, 256), 0.0f);

    // Processing the plug-in had suspended itself stays suspended.
    p.processor.suspendProcessing(true);
    ASSERT_FALSE(OfflineRender::renderHit(target).isSilent());
    EXPECT_TRUE(p.processor.isSuspended());
}

TEST(OfflineRender, StopsAtSixtySecondsOfSound)
{
    SampledProcessor p;
    p.load(0, steadyTone(5 * 44100, 0.01));
    p.set("Pitch 1", -12);
    p.set("Pitch 4", -12); // the slowest step: the 5 s layer would last 80 s
    auto target = p.renderTarget();
    const auto sound = OfflineRender::renderHit(target);
    EXPECT_EQ(sound.audio.getNumSamples(), 60 * 44100);
    EXPECT_FALSE(p.processor.engine.isPlaying());
}

namespace
{
/** The real processor, with a probe that notices two threads inside processBlock at once. */
struct ProbedProcessor : AudioPluginAudioProcessor
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        AudioPluginAudioProcessor::processBlock(buffer, midi);
        inside.fetch_sub(1);
    }
};
} // namespace

TEST(OfflineRender, TheHostsAudioThreadPlaysOnUntouchedDuringARender)
{
    ScopedFolder folder;
    ProbedProcessor processor;
    for (int layer = 0; layer < 3; ++layer)
    {
        const auto file = folder / ("layer" + juce::String(layer) + ".wav");
        writeMonoFile(file, steadyTone(20000 + 5000 * layer, 0.01), 44100.0);
        ASSERT_EQ(processor.loadSample(layer, file, false), "");
    }

    // The host's audio thread, as JUCE's VST3 wrapper drives the processor: under the
    // processor's callback lock, silence while it is suspended, else processBlock.
    std::atomic<bool> stop{false};
    std::atomic<int> blocksPlayed{0}, blocksSilenced{0};
    std::thread audioThread(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 128);
            juce::MidiBuffer midi;
            while (!stop)
            {
                {
                    const juce::ScopedLock lock(processor.getCallbackLock());
                    if (processor.isSuspended())
                    {
                        buffer.clear();
                        ++blocksSilenced;
                    }
                    else
                    {
                        processor.processBlock(buffer, midi);
                        ++blocksPlayed;
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });

    OfflineRenderTarget target{[&] { return processor.makeOfflineHit(); }};
    for (int i = 0; i < 30; ++i)
    {
        processor.engine.triggerHit(); // the host is playing a hit meanwhile
        const auto sound = i % 2 == 0 ? OfflineRender::renderHit(target)
                                      : OfflineRender::renderLayer(target, i % 3);
        EXPECT_FALSE(sound.isSilent());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    audioThread.join();

    EXPECT_FALSE(processor.overlapped);
    EXPECT_GT(blocksPlayed.load(), 0);
    EXPECT_EQ(blocksSilenced.load(), 0) << "an export never suspends the host's processing";
    EXPECT_FALSE(processor.isSuspended());
}

TEST(OfflineRender, AnExportInTheMiddleOfAHostsBounceLeavesTheBounceAsItWas)
{
    // A host's offline bounce of a pattern of notes (one of them pitch-tracked), once plain and
    // once with the hit and a layer exported between two of its blocks, while a hit sounds.
    const auto bounce = [](bool exportInTheMiddle)
    {
        SampledProcessor p;
        p.processor.setNonRealtime(true);
        p.processor.prepareToPlay(48000.0, 512);
        p.load(0, decayingTone(30000, 0.01));
        p.load(1, steadyTone(12000, 0.004));
        p.load(2, decayingTone(20000, 0.02));
        p.set("Pitch Tracking", 1);
        p.set("Filter 4", 0.3f);
        auto target = p.renderTarget();

        juce::AudioBuffer<float> whole(2, 160 * 512), block(2, 512);
        for (int n = 0; n < 160; ++n)
        {
            juce::MidiBuffer midi;
            if (n == 0 || n == 70)
                midi.addEvent(juce::MidiMessage::noteOn(1, n == 0 ? 60 : 67, 1.0f), 100);
            p.processor.processBlock(block, midi);
            for (int c = 0; c < 2; ++c)
                whole.copyFrom(c, n * 512, block, c, 0, 512);

            if (exportInTheMiddle && (n == 20 || n == 75))
            {
                EXPECT_FALSE(OfflineRender::renderHit(target).isSilent());
                EXPECT_FALSE(OfflineRender::renderLayer(target, 1).isSilent());
            }
        }
        return whole;
    };

    const auto plain = bounce(false);
    const auto withExports = bounce(true);
    ASSERT_GT(plain.getMagnitude(0, 0, plain.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < plain.getNumSamples(); ++i)
            ASSERT_EQ(withExports.getSample(c, i), plain.getSample(c, i))
                << "channel " << c << ", frame " << i;
}
