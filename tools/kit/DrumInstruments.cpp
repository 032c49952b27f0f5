/*
 * Renders each drum voice as one hit, sample by sample. Each render sets up its own noise source,
 * filters and phase accumulators and works out a length, then hands a per-sample lambda to
 * generate. generate calls the lambda once per frame, in order, so the captured phases and filter
 * states advance exactly one sample per call. Kick and Tom return one dry channel and HiHat one or
 * two. Snare, Clap and Transient pass their dry channels through withRoom.
 */
#include "DrumInstruments.h"

namespace DrumInstruments
{
using namespace DrumSynthesis;

namespace
{
/** Enough frames for the slowest decay to fall 66 dB, plus extra seconds. */
int framesFor(double slowestTau, double rate, double extraSeconds = 0.0)
{
    // 66 dB is an amplitude ratio of 10^3.3, and ln of that is about 7.6, so an e^(-t/tau)
    // envelope falls 66 dB after about 7.6·tau. For tau 0.5 s, 0.05 s extra and 48 kHz: (3.799 +
    // 0.05) · 48000 ≈ 184,752 frames.
    return static_cast<int>((slowestTau * std::log(std::pow(10.0, 66.0 / 20.0)) + extraSeconds) *
                            rate);
}

double slowest(const Shape& shape)
{
    // A tail set above -90 dB counts, so the longer of the two time constants sets the length;
    // otherwise decay alone does.
    return shape.tailDecibels > -90.0 ? std::max(shape.decay, shape.tailDecay) : shape.decay;
}

Channel silence(int frames)
{
    // Keeps at least one frame, so a hit is never an empty channel even when frames is zero or
    // negative.
    return Channel(static_cast<std::size_t>(std::max(frames, 1)), 0.0f);
}

double softClip(double x, double drive)
{
    // Dividing by tanh(drive) maps an input of 1 to exactly 1; drive must be nonzero. With drive
    // 1.4, x = 0.5 gives tanh(0.7)/tanh(1.4) ≈ 0.604/0.885 ≈ 0.682.
    return std::tanh(drive * x) / std::tanh(drive);
}

/** Fills a channel from a function of time in seconds. */
template <typename Function>
Channel generate(int frames, double rate, Function&& sampleAt)
{
    auto out = silence(frames);
    // Time is i / rate, so the lambda receives frame 0 at t = 0 and successive frames in order;
    // stateful filters rely on that order.
    for (int i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<float>(sampleAt(i / rate));
    return out;
}
} // namespace

Hit Kick::render(double rate, juce::int64 seed) const
{
    // Only the body envelope sets the length; the beater's decays of a few milliseconds fit well
    // within the 0.05 s extra.
    const int frames = framesFor(slowest(body), rate, 0.05);
    Noise noise(seed);
    auto clickFilter = Biquad::bandPass(3500.0, 0.8, rate);
    auto knockFilter = Biquad::bandPass(1100.0, 1.5, rate);
    // The phase is accumulated per sample rather than computed as 2π·f·t, so the swept frequency
    // never makes the waveform jump.
    double phase = 0.0;

    return {generate(frames, rate,
                     [&](double t)
                     {
                         // The frequency equals startHz when decay(t, sweepSeconds) is 1 and moves
                         // toward endHz as that factor falls toward 0.
                         const double frequency =
                             endHz + (startHz - endHz) * decay(t, sweepSeconds);
                         phase += twoPi * frequency / rate;
                         const double tone = std::sin(phase) * body.at(t);
                         // The beater: a burst of 2-5 kHz noise and a short knock.
                         const double n = noise.next();
                         const double beater =
                             rise(t, 0.0003) * (3.0 * clickFilter.process(n) * decay(t, 0.003) +
                                                2.0 * knockFilter.process(n) * decay(t, 0.006));
                         // `click` scales only the beater; the sum of tone and beater is then
                         // soft-clipped by the voice's drive.
                         return softClip(tone + click * beater, drive);
                     })};
}

Hit Snare::render(double rate, juce::int64 seed) const
{
    // The longer of the head's and the wires' envelopes sets the length.
    const int frames = framesFor(std::max(slowest(tone), slowest(wires)), rate, 0.02);
    Noise noise(seed);
    auto wiresHigh = Biquad::highPass(noiseLowHz, 0.7, rate);
    auto wiresLow = Biquad::lowPass(noiseHighHz, 0.7, rate);
    auto stick = Biquad::bandPass(4500.0, 1.2, rate);
    double phaseA = 0.0, phaseB = 0.0;

    const auto dry =
        generate(frames, rate,
                 [&](double t)
                 {
                     // The pitch starts 20% high while decay(t, 0.012) is near 1 and falls to
                     // toneHz as it fades; the second partial at 1.59 times toneHz bends with it.
                     const double bend = 1.0 + 0.2 * decay(t, 0.012); // the head settles
                     phaseA += twoPi * toneHz * bend / rate;
                     phaseB += twoPi * toneHz * 1.59 * bend / rate;
                     const double head = (std::sin(phaseA) + 0.5 * std::sin(phaseB)) * tone.at(t);
                     const double n = noise.next();
                     const double wire = wiresLow.process(wiresHigh.process(n)) * wires.at(t);
                     const double crack = stick.process(n) * decay(t, 0.003) * rise(t, 0.0003);
                     // Fixed drive of 1.4, so unlike the kick the amount of saturation is not a
                     // member of the voice.
                     return softClip(toneLevel * head + 0.9 * wire + 0.7 * crack, 1.4);
                 });
    return withRoom({dry}, rate, roomDecibels, roomSeconds, 6000.0, false);
}

Hit Clap::render(double rate, juce::int64 seed) const
{
    // With 4 bursts spaced 0.01 s, the tail starts at 0.03 s, and the length covers the tail's
    // decay plus that start and 0.01 s.
    const double tailStart = spacingSeconds * (bursts - 1);
    const int frames = framesFor(tailSeconds, rate, tailStart + 0.01);
    Hit dry;

    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        // Each channel gets its own seed and filter set, so left and right hold different noise.
        Noise noise(seed + static_cast<juce::int64>(channel) * 7919);
        auto body = Biquad::bandPass(centreHz, 1.4, rate);
        auto air = Biquad::highPass(centreHz * 0.6, 0.7, rate);
        dry.push_back(
            generate(frames, rate,
                     [&](double t)
                     {
                         double envelope = 0.0;
                         // Odd-numbered bursts start 15% late: with spacing 0.01 s, burst 3 starts
                         // at 0.0345 s, after a tailStart of 0.03 s. Later bursts are also louder,
                         // rising from 0.75 by 0.08 each.
                         for (int b = 0; b < bursts; ++b)
                         {
                             // Uneven hands, each with a quick rise.
                             const double start = b * spacingSeconds * (1.0 + 0.15 * (b % 2));
                             if (t >= start)
                                 envelope = std::max(envelope, rise(t - start, 0.0004) *
                                                                   decay(t - start, 0.0035) *
                                                                   (0.75 + 0.08 * b));
                         }
                         if (t >= tailStart)
                             envelope = std::max(envelope, 0.8 * decay(t - tailStart, tailSeconds));
                         // Overlapping bursts and the tail are combined by max rather than summed,
                         // so overlaps do not build up level.
                         return 3.0 * air.process(body.process(noise.next())) * envelope;
                     }));
    }
    return withRoom(dry, rate, roomDecibels, roomSeconds, 7000.0, true);
}

Hit HiHat::render(double rate, juce::int64 seed) const
{
    // The six pitches of the classic analogue cymbal circuit.
    constexpr double pitches[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    const int frames = framesFor(slowest(shape), rate, 0.01);
    Hit out;

    // A mono hat renders one channel and a stereo hat two.
    for (std::size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
    {
        Noise noise(seed + static_cast<juce::int64>(channel) * 104729);
        std::vector<Square> cluster;
        // The second channel's oscillators sit 0.2% higher and get a third argument offset by
        // 0.13, so the two channels differ.
        for (std::size_t k = 0; k < 6; ++k)
            cluster.emplace_back(pitches[k] * pitch * (1.0 + 0.002 * static_cast<double>(channel)),
                                 rate, 0.13 * static_cast<double>(k + channel));
        auto band = Biquad::bandPass(centreHz, 0.9, rate);
        auto high = Biquad::highPass(centreHz * 0.7, 0.7, rate);
        // A second identical high-pass in series cuts more steeply below centreHz · 0.7 than one
        // stage alone.
        auto highAgain = Biquad::highPass(centreHz * 0.7, 0.7, rate);

        out.push_back(generate(frames, rate,
                               [&](double t)
                               {
                                   double metal = 0.0;
                                   for (auto& square : cluster)
                                       metal += square.next();
                                   const double mixed =
                                       (1.0 - noiseMix) * metal / 6.0 + noiseMix * noise.next();
                                   return highAgain.process(high.process(band.process(mixed))) *
                                          shape.at(t);
                               }));
    }
    return out;
}

Hit Tom::render(double rate, juce::int64 seed) const
{
    // Only body sets the length; the shorter-lived modes and the stick click fit within it.
    const int frames = framesFor(slowest(body), rate, 0.03);
    Noise noise(seed);
    auto stickBand = Biquad::bandPass(3000.0, 0.9, rate);
    auto stickHigh = Biquad::highPass(1500.0, 0.7, rate);
    double phase = 0.0, second = 0.0, third = 0.0;

    return {generate(frames, rate,
                     [&](double t)
                     {
                         // The head's pitch drops a little as the first strike settles.
                         const double frequency = pitchHz * (1.0 + 0.08 * decay(t, 0.04));
                         phase += twoPi * frequency / rate;
                         second += twoPi * frequency * 1.59 / rate;
                         third += twoPi * frequency * 2.14 / rate;
                         // The second mode carries body's envelope times a further decay with
                         // body's own time constant, so it dies faster than the fundamental. The
                         // third mode decays with 0.3 · body.decay alone.
                         const double modes =
                             std::sin(phase) * body.at(t) +
                             secondMode * std::sin(second) * body.at(t) * decay(t, body.decay) +
                             thirdMode * std::sin(third) * decay(t, body.decay * 0.3);
                         const double hit = stickHigh.process(stickBand.process(noise.next()));
                         const double click = stick * rise(t, 0.0002) * hit * decay(t, 0.004);
                         // The 0.8 ms rise softens only the modes' onset; the stick click is added
                         // after it at full speed.
                         return rise(t, 0.0008) * modes + click;
                     })};
}

Hit Transient::render(double rate, juce::int64 seed) const
{
    Noise noise(seed);
    // Each kind has a fixed length of seconds · rate frames rather than one from framesFor; the
    // one noise source serves every kind that uses noise.
    const auto make = [&](double seconds, auto&& sampleAt)
    { return Hit{generate(static_cast<int>(seconds * rate), rate, sampleAt)}; };

    Hit dry;
    switch (kind)
    {
    case Kind::tick:
    {
        // A struck stick: an impulse ringing through two resonances.
        auto high = Biquad::bandPass(3200.0, 8.0, rate);
        auto low = Biquad::bandPass(1650.0, 5.0, rate);
        dry = make(0.03,
                   [&](double t)
                   {
                       // A rectangular strike lasting 0.3 ms: at 48 kHz that is frames 0 to 14 (t
                       // = 14/48000 ≈ 0.00029 s), 15 frames, after which the two resonators ring
                       // freely.
                       const double strike = t < 0.0003 ? 1.0 : 0.0;
                       return high.process(strike) + 0.7 * low.process(strike);
                   });
        break;
    }
    case Kind::wood:
    {
        double a = 0.0, b = 0.0;
        dry = make(0.1,
                   [&](double t)
                   {
                       a += twoPi * 880.0 / rate;
                       b += twoPi * 1390.0 / rate;
                       return rise(t, 0.0003) *
                              (std::sin(a) * decay(t, 0.018) + 0.6 * std::sin(b) * decay(t, 0.01));
                   });
        break;
    }
    case Kind::noiseBurst:
    {
        auto filter = Biquad::highPass(600.0, 0.7, rate);
        dry = make(0.06, [&](double t)
                   { return rise(t, 0.0003) * filter.process(noise.next()) * decay(t, 0.008); });
        break;
    }
    case Kind::snap:
    {
        auto filter = Biquad::bandPass(2400.0, 1.5, rate);
        dry = make(0.06,
                   [&](double t)
                   {
                       // Two snaps: the first decays from t = 0, and a second at 0.6 level starts
                       // at 6 ms; max takes the louder of the two.
                       const double envelope = std::max(
                           decay(t, 0.003), t > 0.006 ? 0.6 * decay(t - 0.006, 0.006) : 0.0);
                       return rise(t, 0.0002) * filter.process(noise.next()) * envelope;
                   });
        break;
    }
    case Kind::zap:
    {
        double phase = 0.0;
        dry = make(0.08,
                   [&](double t)
                   {
                       // The pitch sweeps from 3650 Hz at the start down toward 150 Hz as decay(t,
                       // 0.004) falls.
                       phase += twoPi * (150.0 + 3500.0 * decay(t, 0.004)) / rate;
                       return rise(t, 0.0003) * std::sin(phase) * decay(t, 0.014);
                   });
        break;
    }
    case Kind::blip:
    {
        double phase = 0.0;
        dry = make(0.05,
                   [&](double t)
                   {
                       phase += twoPi * 1800.0 / rate;
                       return std::sin(phase) * rise(t, 0.0005) * decay(t, 0.006);
                   });
        break;
    }
    case Kind::metal:
    {
        // A struck small plate: a few inharmonic partials that ring briefly.
        constexpr double partials[] = {2310.0, 3377.0, 4895.0, 6620.0};
        std::array<double, 4> phases{};
        dry = make(0.12,
                   [&](double t)
                   {
                       double sum = 0.0;
                       for (std::size_t k = 0; k < phases.size(); ++k)
                       {
                           phases[k] += twoPi * partials[k] / rate;
                           // Higher partials decay faster: k = 3 gives 0.02 / 2.5 = 0.008 s
                           // against 0.02 s for k = 0.
                           sum += std::sin(phases[k]) *
                                  decay(t, 0.02 / (1.0 + 0.5 * static_cast<double>(k)));
                       }
                       return rise(t, 0.0002) * 0.5 * sum;
                   });
        break;
    }
    case Kind::thump:
    {
        double phase = 0.0;
        auto click = Biquad::bandPass(1800.0, 1.0, rate);
        dry =
            make(0.15,
                 [&](double t)
                 {
                     // A low sweep from 130 Hz toward 70 Hz, under a 2 ms burst of band-passed
                     // noise for the click.
                     phase += twoPi * (70.0 + 60.0 * decay(t, 0.01)) / rate;
                     return rise(t, 0.0005) * (std::sin(phase) * decay(t, 0.03) +
                                               0.5 * click.process(noise.next()) * decay(t, 0.002));
                 });
        break;
    }
    }
    // Every kind shares one room stage, with 5000.0 and a final 0.6 that Snare and Clap do not
    // pass.
    return withRoom(dry, rate, roomDecibels, roomSeconds, 5000.0, false, 0.6);
}
} // namespace DrumInstruments
