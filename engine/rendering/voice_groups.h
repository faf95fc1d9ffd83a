#pragma once
// The voices of a slice rendered in their order and, where they can, side by side: runs of
// consecutive voices whose whole call is one steady run through the two-pole filter are
// gathered into groups of up to four of one kernel and channel count and rendered
// together (vVoiceRenderer::sideBySide), so that their filters' recursions, each bound by
// the wait for its own last output, overlap. Every output sample still sums the voices in
// their order: the mix is the same, bit for bit, as rendering them one after another.
//
// A voice's call is set up (WInst::BeginRender) before the voices held ahead of it are
// rendered; that is sound because a held voice's run changes nothing but its own voice,
// its renderer and the outputs. Audio thread; allocates nothing.
#include "winst_render.h"

#include <cstdint>
#include <optional>

class vVoiceGroups {
public:
    static constexpr int32_t kLargestGroup = 4;

    // Renders the voice's part of the slice now, or holds it for a group.
    void Render(WInst& voice, float** outputs, int32_t frames);
    // Renders the voices held; call it after the slice's last voice.
    void Flush();

private:
    std::optional<vVoiceRenderer> held[kLargestGroup];
    int32_t count = 0;
};
