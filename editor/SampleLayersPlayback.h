#pragma once

#include "../processor/SampleLayers.h"
#include "../waveforms/LayerPlayback.h"

/** The waveform views' view of the processor's sample layers: each read takes the layers'
    lock, since a host thread or an offline block may be working on them. */
class SampleLayersPlayback : public LayerPlayback
{
public:
    explicit SampleLayersPlayback(SampleLayers& sampleLayers)
        : layers(sampleLayers)
    {
    }

    Samples firstChannel(int layer) const override
    {
        return layers.readLayer(layer, [](const LayerSamplePipeline& pipeline)
                                { return pipeline.buildPlaybackChannel(0); });
    }

    void resend(int layer) override { layers.resendLayer(layer); }

private:
    SampleLayers& layers;
};
