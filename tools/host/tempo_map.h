#pragma once
// Tempo over time: turns musical positions (quarter notes) into seconds and back.
#include <vector>

namespace vsthost {

class TempoMap {
public:
    explicit TempoMap(double bpm = 120.0);

    // A new tempo from `quarters` on; changes come in order, one at the same place replaces
    // the earlier one. Throws HostError for a tempo that is not positive and finite.
    void change(double quarters, double bpm);

    double secondsAt(double quarters) const;
    double quartersAt(double seconds) const;
    double tempoAt(double seconds) const;

private:
    struct Segment {
        double quarters;
        double seconds;
        double bpm;
    };
    const Segment& segmentAtSeconds(double seconds) const;

    std::vector<Segment> segments_;
};

}  // namespace vsthost
