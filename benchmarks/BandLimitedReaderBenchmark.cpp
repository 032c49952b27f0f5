// BandLimitedReader alone: both channels of a second of 48 kHz noise read at a step, as a
// pitched layer reads them at "Quality" high: through the full kernel, and (steps of at most
// 1) through the short kernel from the data oversampled twice, in runs of 128 reads as a layer
// reads them. Reports the time per stereo read ("time/read"). Also the copies made when a
// layer's data are handed in, and the making of a kept read.

#include "processor/engine/BandLimitedReader.h"
#include "processor/engine/LayerVoice.h"

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

namespace
{
/** One second of white noise at 48 kHz in each of two channels, the same every run. */
std::pair<std::vector<float>, std::vector<float>> noiseChannels()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> left(48000), right(48000);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise(random);
        right[i] = noise(random);
    }
    return {left, right};
}

void bandLimitedRead(benchmark::State& state)
{
    const float step = static_cast<float>(state.range(0)) / 1000.0f;
    const auto [left, right] = noiseChannels();
    BandLimitedReader reader(step);
    double x = 0.0;
    const double end = static_cast<double>(left.size() - 1);
    for (auto _ : state)
    {
        float l = 0.0f, r = 0.0f;
        reader.readPair(left.data(), right.data(), left.size(), x, l, r);
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(r);
        x += static_cast<double>(step);
        if (x >= end)
            x -= end;
    }
    state.counters["time/read"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void oversampledRead(benchmark::State& state)
{
    const double step = static_cast<double>(state.range(0)) / 1000.0;
    const auto [left, right] = noiseChannels();
    const auto oversampledLeft = BandLimitedReader::oversample(left);
    const auto oversampledRight = BandLimitedReader::oversample(right);
    constexpr int run = 128;
    double positions[run];
    float outLeft[run], outRight[run];
    double x = 0.0;
    const double end = static_cast<double>(left.size() - 1) - run * step;
    for (auto _ : state)
    {
        for (int k = 0; k < run; ++k)
            positions[k] = x + k * step;
        BandLimitedReader::readOversampledRun(oversampledLeft.data(), oversampledRight.data(),
                                              oversampledLeft.size(), positions, run, outLeft,
                                              outRight, 1);
        benchmark::DoNotOptimize(outLeft);
        benchmark::DoNotOptimize(outRight);
        x += run * step;
        if (x >= end)
            x = 0.0;
    }
    state.counters["time/read"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * run,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The copies a layer's channel gets when its data are handed in (off the audio thread): the
// data oversampled twice, and (range 1) its three octave copies too. Reports the time per
// second of 48 kHz data.
void pitchCopies(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> data(48000);
    for (auto& value : data)
        value = noise(random);
    for (auto _ : state)
    {
        auto oversampled = BandLimitedReader::oversample(data);
        benchmark::DoNotOptimize(oversampled.data());
        if (state.range(0) != 0)
        {
            for (int octave = 1; octave <= BandLimitedReader::octaves; ++octave)
            {
                auto copy = BandLimitedReader::octaveDown(data, octave);
                benchmark::DoNotOptimize(copy.data());
            }
        }
    }
}

// Making the kept read of one step for a layer of one second of 48 kHz stereo noise (off the
// audio thread: when data are handed in, a pitch changes or a voice asks for a step).
void keptReadMaking(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> left(48000), right(48000);
    for (auto& value : left)
        value = noise(random);
    for (auto& value : right)
        value = noise(random);
    LayerVoice voice;
    voice.submitBuffers(left, right, false);
    const float step = static_cast<float>(state.range(0)) / 1000.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        voice.keepReads({}, true); // lets the last one go, so that it is made again
        state.ResumeTiming();
        voice.keepReads({{0, step, false, true}}, true);
    }
}
} // namespace

// Steps: 0.5 and 0.928 (pitched down), 1.083 (the process-block benchmark's first layer),
// 1.335 (+5 semitones), 2 and 8 (one and three octaves up), in thousandths.
BENCHMARK(bandLimitedRead)
    ->ArgName("step")
    ->Arg(500)
    ->Arg(928)
    ->Arg(1083)
    ->Arg(1335)
    ->Arg(2000)
    ->Arg(8000);
BENCHMARK(oversampledRead)->ArgName("step")->Arg(500)->Arg(928);
BENCHMARK(pitchCopies)->ArgName("octaves")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(keptReadMaking)
    ->ArgName("step")
    ->Arg(928)
    ->Arg(1083)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
