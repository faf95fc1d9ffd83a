/*
 * Keeps a list of constant-tempo segments, each with its start in quarters and in seconds, so a
 * conversion finds one segment and goes on linearly from there. The constructor puts the first
 * segment at zero, so the list is never empty. The lookups need ascending starts, which change()
 * keeps up.
 */
#include "tempo_map.h"

#include "host_error.h"

#include <algorithm>
#include <cmath>

namespace vsthost {

namespace {

void requireTempo(double bpm) {
    if (!std::isfinite(bpm) || bpm <= 0.0) throw HostError("a tempo must be a positive number of beats per minute");
}

}  // namespace

TempoMap::TempoMap(double bpm) {
    requireTempo(bpm);
    segments_.push_back({0.0, 0.0, bpm});
}

void TempoMap::change(double quarters, double bpm) {
    requireTempo(bpm);
    Segment& last = segments_.back();
    if (quarters <= last.quarters) {
        last.bpm = bpm;
        return;
    }
    // The earlier segments give the start in seconds: 4 quarters at 120 bpm take 4 * 60 / 120 = 2
    // s.
    segments_.push_back({quarters, secondsAt(quarters), bpm});
}

double TempoMap::secondsAt(double quarters) const {
    // The search skips the first segment, so after - 1 is valid even for a position before zero. A
    // position right on a change takes the new tempo.
    auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), quarters,
                                  [](double q, const Segment& s) { return q < s.quarters; });
    const Segment& segment = *(after - 1);
    return segment.seconds + (quarters - segment.quarters) * 60.0 / segment.bpm;
}

const TempoMap::Segment& TempoMap::segmentAtSeconds(double seconds) const {
    auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), seconds,
                                  [](double t, const Segment& s) { return t < s.seconds; });
    return *(after - 1);
}

double TempoMap::quartersAt(double seconds) const {
    const Segment& segment = segmentAtSeconds(seconds);
    return segment.quarters + (seconds - segment.seconds) * segment.bpm / 60.0;
}

double TempoMap::tempoAt(double seconds) const { return segmentAtSeconds(seconds).bpm; }

}  // namespace vsthost
