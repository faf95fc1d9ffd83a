#pragma once
// vHeldZoneWrites: the bounds a wave editor's zone lines were moved to while another thread held
// the sample reads' gate, each with the sample and zone it belongs to, until they are written.
// They are kept apart from the lines, which a rebuild of the zones or the editor's close
// destroys; a sample that goes takes what waits for it along (Forget).
//
// Threads: the UI thread only, or the thread that closes the editor while the form's thread is
// kept out of its calls (TfrmMain::FinishForClose).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class vSample;

class vHeldZoneWrites {
public:
    // Frames of the bounds moved; a bound not moved stays as the zone holds it.
    struct vBounds {
        std::optional<int32_t> start{}, loop{}, end{};
    };

    // The bounds of the zone moved: what waits for it already stays unless moved again.
    void Hold(vSample* sample, int32_t zoneId, const vBounds& moved);
    bool Empty() const { return held_.empty(); }
    // The caller holds the gate: each waiting move goes into its zone (a zone deleted meanwhile
    // takes none), and its instrument stays marked changed until it is saved.
    void WriteAll();
    // What waits for samples that `gone` says go is dropped, unwritten; true when something was.
    bool Forget(const std::function<bool(const vSample*)>& gone);

private:
    struct vHeld {
        vSample* sample;
        int32_t zoneId;
        vBounds bounds;
    };
    std::vector<vHeld> held_;
};
