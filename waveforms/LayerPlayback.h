#pragma once

#include <vector>

/** The layers' playback data as the engine is handed them, for the waveform views: a narrow
    view of the processor's sample layers. */
class LayerPlayback
{
public:
    using Samples = std::vector<float>;

    virtual ~LayerPlayback() = default;

    /** Layer 0, 1 or 2's first playback channel, built now with the layer's current settings
        (cut segment, fades, direction), exactly as it goes to the engine; empty when the layer
        holds no data. Message thread. */
    virtual Samples firstChannel(int layer) const = 0;

    /** Builds the layer's playback data again and hands them to the engine without restarting
        the layer. Message thread. */
    virtual void resend(int layer) = 0;
};
