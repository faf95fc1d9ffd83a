#include "voice_groups.h"

#include <algorithm>

namespace {

constexpr int32_t kPassMask = ~int32_t{3};  // whole passes of four samples

bool SameKind(const vVoiceRenderer& a, const vVoiceRenderer& b) {
    return a.left.kernel.function == b.left.kernel.function && a.Stereo() == b.Stereo();
}

}  // namespace

void vVoiceGroups::Render(WInst& voice, float** outputs, int32_t frames) {
    // Set up in the first free place, where a voice that joins the group stays; Flush
    // leaves it alone, as it only renders the places before it.
    std::optional<vVoiceRenderer>& renderer = held[count];
    if (!voice.BeginRender(outputs, frames, renderer)) return;
    const bool joins = renderer->CanRenderSideBySide();
    if (count > 0 && (!joins || !SameKind(*held[0], *renderer))) Flush();
    if (!joins) {
        renderer->Run();
        voice.FinishRender(*renderer);
        renderer.reset();
        return;
    }
    if (&renderer != &held[count]) {
        held[count].emplace(*renderer);
        renderer.reset();
    }
    if (++count == kLargestGroup) Flush();
}

void vVoiceGroups::Flush() {
    if (count > 1) {
        vVoiceRenderer* group[kLargestGroup];
        int32_t shortest = held[0]->remaining;
        for (int32_t i = 0; i < count; ++i) {
            group[i] = &*held[i];
            shortest = std::min(shortest, held[i]->remaining);
        }
        vVoiceRenderer::sideBySide(group, count, shortest & kPassMask);
    }
    // What a group left of a longer call, and a voice held alone, render one by one.
    for (int32_t i = 0; i < count; ++i) {
        vVoiceRenderer& renderer = *held[i];
        if (renderer.remaining > 0) renderer.Run();
        renderer.voice.FinishRender(renderer);
        held[i].reset();
    }
    count = 0;
}
