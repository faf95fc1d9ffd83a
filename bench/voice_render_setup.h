#pragma once
// A plug-in object playing many held notes of one looped sample, for the render
// benchmarks: the notes go in through processEvents, the audio comes out of
// processReplacing exactly as a host drives it.
#include "engine/host_interface/tolvsampler.h"
#include "engine/rendering/winst_render.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voice_render_bench {

enum class Filter : int32_t { None = 0, TwoPole = 1, Ladder = 2 };

struct Setup {
    int32_t voices = 1024;
    int32_t channels = 1;         // of the sample
    Filter filter = Filter::TwoPole;
    int32_t rate = 48000;         // output rate, Hz
    int32_t block = 1024;         // host block, frames
    bool mixCurves = true;        // the volume, pan and pitch curves run too
};

// While it lives, the voices that would render side by side render one after another
// instead, for comparing the two in one run.
class OneAfterAnother {
public:
    OneAfterAnother();
    ~OneAfterAnother();
    OneAfterAnother(const OneAfterAnother&) = delete;
    OneAfterAnother& operator=(const OneAfterAnother&) = delete;

private:
    void (*saved)(vVoiceRenderer* const*, int32_t, int32_t);
};

class HeldNotes {
public:
    // Builds the instance (its settings in a private folder), an instrument whose profile
    // has the volume, pan and pitch curves on (unless left out) and the filter curves with
    // a filter, a looped sample with the 4-point cubic kernel, and starts setup.voices notes.
    explicit HeldNotes(const Setup& setup);
    ~HeldNotes();
    HeldNotes(const HeldNotes&) = delete;
    HeldNotes& operator=(const HeldNotes&) = delete;

    // One host block.
    void Block();
    int32_t SoundingVoices() const;

    const Setup setup;

private:
    std::string configHome;
    std::unique_ptr<vSampler> sampler;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
};

}  // namespace voice_render_bench
