// Whether a call of a voice can be rendered from the head of its sample's data: the highest
// element any of its reads can reach, found from where the call starts.
#include "winst_render.h"

#include <algorithm>

bool vVoiceRenderer::ReadsWithin(int64_t readable) const {
    // A chained zone may begin anywhere.
    if (zone.nextId != vWaveZoneRecord::kNoZone) return false;
    // The position only moves on by the increment; loops, turns and repeats take it back.
    const double frames =
        (static_cast<double>(static_cast<uint32_t>(phase)) + static_cast<double>(increment) * remaining) / kPhaseOne;
    const int64_t highestPosition = Position() + static_cast<int64_t>(frames) + 1;
    int64_t highest = left.origin + highestPosition + left.kernel.lastRead;
    // Windows mapped into a loop, and those of a region whose end the call passes, reach
    // up to the loop's top element.
    const bool mapped = !loop.plainOnly && (loop.mode == vWaveZoneRecord::kForward ||
                                            loop.mode == vWaveZoneRecord::kPingPong);
    if ((mapped && (backwards || highestPosition >= loop.start)) || highestPosition > loop.end)
        highest = std::max(highest, loop.high);
    // Repeats that end give way to the zone's loop, one frame longer.
    if (voice.repeatsRemaining != WInst::kNoRepeat)
        highest = std::max(highest, guard + vLoopBounds::kLoopElementOffset + zone.end + 1);
    return highest < readable;
}
