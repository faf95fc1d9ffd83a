// How far into its sample's arrays a voice reads over the next samples of a call, found
// from where the call stands: a voice playing from a head renders as from the whole data
// while that lies below the head's ready elements.
#include "winst_render.h"

#include <algorithm>
#include <limits>

int64_t vVoiceRenderer::HighestRead(int64_t frames) const {
    // A chained zone may begin anywhere.
    if (zone.nextId != vWaveZoneRecord::kNoZone) return std::numeric_limits<int64_t>::max();
    // The position only moves on by the increment; loops, turns and repeats take it back.
    const double advance =
        (static_cast<double>(static_cast<uint32_t>(phase)) + static_cast<double>(increment) * frames) / kPhaseOne;
    const int64_t highestPosition = Position() + static_cast<int64_t>(advance) + 1;
    int64_t highest = left.origin + highestPosition + left.kernel.lastRead;
    // A call that passes the region's end goes round (or on) from there: its windows reach up
    // to the loop's top element.
    if (highestPosition > loop.end) highest = std::max(highest, loop.high);
    if (!loop.plainOnly && loop.edgeWindows) {
        if (loop.mode == vWaveZoneRecord::kForward) {
            // A forward loop takes the elements a window needs below the loop from its top:
            // the windows of its first positions, as wide as the kernel reaches back.
            const int64_t first = std::max(Position(), loop.start);
            if (highestPosition >= loop.start && left.origin + first + left.kernel.firstRead < loop.low)
                highest = std::max(highest, loop.high);
        } else if (loop.mode == vWaveZoneRecord::kCrossFade) {
            // The earliest read of the fade reaches below the data: it takes elements from the
            // loop's top.
            const int64_t earliest = loop.start - loop.fadeFrames;
            if (left.origin + earliest + left.kernel.firstRead < loop.mapBelow) highest = std::max(highest, loop.high);
        } else if (loop.mode == vWaveZoneRecord::kPingPong && backwards) {
            // Coming back from the end: the elements up to the top were read on the way there.
            highest = std::max(highest, loop.high);
        }
    }
    // Repeats that end give way to the zone's loop, one frame longer.
    if (voice.repeatsRemaining != WInst::kNoRepeat)
        highest = std::max(highest, guard + vLoopBounds::kLoopElementOffset + zone.end + 1);
    return highest;
}
