#include "engine/tolvsampler.h"

#include <algorithm>

// Until voices are rendered, every block is silence.
void vSampler::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    const vAudioPass pass(audioFence);
    for (VstInt32 i = 0; i < kOutputCount; ++i)
        if (outputs[i]) std::fill_n(outputs[i], sampleFrames, 0.0f);
}
