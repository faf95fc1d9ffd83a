/*
 * Computes the output a voice should give with the four-tap kernel, one sample at a time.
 * ReferenceRender picks the region I..h and the loop mode from the voice's state, then for each
 * sample reads through the kernel, filters, moves the gains one step and only then advances the
 * phase. Reading leaves the phase alone; Advance handles wraps, turns and zone changes. Position,
 * flags, zone and gains live in the caller's ReferenceVoice and carry over between calls, while
 * mode, bounds and gain targets are worked out anew at the start of a call.
 */
#include "render_reference.h"

#include "engine/rendering/std_res.h"
#include "instruments/samples/sample.h"
#include "instruments/waves/wave_zone.h"

#include <algorithm>
#include <cstdlib>

namespace render_testing {
namespace {

constexpr int64_t kTaps = 4;
// Added to the distance from a loop's edge so that it no longer comes out as the 0, 1 or 2 that
// select a reflected window.
constexpr int64_t kUnreachable = 800000;

struct Model {
    ReferenceVoice& v;
    const float* data[2];
    bool stereo;
    int64_t g;
    int64_t L;
    int32_t mode = 0;
    int64_t I = 0;
    int64_t h = 0;
    float leftTarget = 0.0f;
    float rightTarget = 0.0f;
    float leftTotal = 0.0f;
    float rightTotal = 0.0f;

    int64_t P() const { return static_cast<int64_t>(v.phase >> 32); }
    uint32_t F() const { return static_cast<uint32_t>(v.phase); }
    // Replaces the whole part only, so a wrap or turn keeps the fraction between two elements.
    void SetP(int64_t p) { v.phase = static_cast<uint64_t>(p) << 32 | (v.phase & 0xFFFFFFFFull); }
    bool Released() const { return (v.flags & vWObject::kReleased) != 0; }
    bool Backwards() const { return (v.flags & vWObject::kMovingBackwards) != 0; }
    const vWaveZoneRecord& Zone() const { return v.zone->record; }
    float b(int32_t c, int64_t j) const { return data[c][g - kTaps / 2 + j]; }
    // An element of a forward loop's windows: one before the data's first frame is the one a
    // loop length later.
    float Looped(int32_t c, int64_t j) const { return b(c, j < kTaps / 2 ? j + h - I + 1 : j); }
    float Plain(int32_t c, int64_t p) const { return CubicKernel(&data[c][g - kTaps / 2 + p - 1], F()); }
    float Window(float w0, float w1, float w2, float w3, uint32_t f) const {
        const float w[4] = {w0, w1, w2, w3};
        return CubicKernel(w, f);
    }

    float Read(int32_t c) const {
        const int64_t p = P();
        if (v.flags & vWObject::kReversePlay) return Plain(c, p);
        // 255 means that no slice is being repeated. Any other count, like release from a
        // sustaining zone, makes the windows read straight on past the loop's end.
        const bool leaving = (Zone().sustain != 0 && Released()) || v.repeatsRemaining != 255;
        const int64_t B = leaving ? kUnreachable : 0;
        switch (mode) {
        case 1: {
            if (B != 0 || p < I) return Plain(c, p);
            const auto e = [&](int64_t j) { return Looped(c, j); };
            // Taps past the loop's end come from its start: with I = 1001 and h = 2000, position
            // 2000 reads b[1999], b[1000], b[1001], b[1002].
            if (p == h) return Window(e(p - 1), e(I - 1), e(I), e(I + 1), F());
            if (p == h - 1) return Window(e(p - 1), e(p), e(I - 1), e(I), F());
            if (p == h - 2) return Window(e(p - 1), e(p), e(p + 1), e(I - 1), F());
            return Window(e(p - 1), e(p), e(p + 1), e(p + 2), F());
        }
        case 2:
            if (!Backwards()) {
                if (p > h - 3) {
                    // The window folds back at the end: with h = 2000, position 1999 has d = 1 and
                    // reads b[1998], b[1999], b[1998], b[1997].
                    const int64_t d = B + h - p;
                    if (d == 0) return Window(b(c, p - 1), b(c, p - 2), b(c, p - 3), b(c, p - 4), F());
                    if (d == 1) return Window(b(c, p - 1), b(c, p), b(c, p - 1), b(c, p - 2), F());
                    if (d == 2) return Window(b(c, p - 1), b(c, p), b(c, p + 1), b(c, p), F());
                }
                return Plain(c, p);
            }
            if (p < I + 3) {
                // Here the fold is at b[I - 1], and the fraction is not inverted: with I = 1001,
                // position 1002 has d = 1 and reads b[1001], b[1000], b[1001], b[1002].
                const int64_t d = B + p - I;
                if (d == 1) return Window(b(c, p - 1), b(c, p - 2), b(c, p - 1), b(c, p), F());
                if (d == 2) return Window(b(c, p - 1), b(c, p - 2), b(c, p - 3), b(c, p - 2), F());
                return Plain(c, p);
            }
            // The taps are in reverse order, so the fraction has to be measured from the other
            // side.
            return Window(b(c, p - 1), b(c, p - 2), b(c, p - 3), b(c, p - 4), 0xFFFFFFFFu - F());
        case 3: {
            // The fade: 8192 frames, no more than lie before the loop nor more than its length
            // less one; the earlier read a loop length back.
            const int64_t fade = std::max<int64_t>(std::min<int64_t>({8192, I, h - I}), 0);
            const bool wraps = B == 0;
            const auto read = [&](int64_t q, bool looped) {
                if (!looped) return Plain(c, q);
                return Window(Looped(c, q - 1), Looped(c, q), Looped(c, q + 1), Looped(c, q + 2), F());
            };
            // With a fade of 0 this cannot hold, which also keeps the division below from a zero
            // divisor.
            if (p <= h && h - p < fade) {
                const float a = read(p, wraps && p >= I);
                const float earlier = read(p - (h - I + 1), wraps);
                // With I = 1001 and h = 2000, position 2000 has W = 0 and sounds wholly like
                // position 1000, so the wrap to 1001 joins on without a step.
                const float W = static_cast<float>(h - p) * (1.0f / static_cast<float>(fade));
                return (1.0f - W) * earlier + W * a;
            }
            return read(p, wraps && p >= I);
        }
        default: return Plain(c, p);
        }
    }

    // Region bounds never reach past the last position whose window ends in the guard.
    void Bound(int64_t start, int64_t end) {
        // A plain window at position p ends at data[g + p], so at top its last tap is data[L - 2].
        const int64_t top = L - g - kTaps / 2;
        I = std::min(start, top);
        h = std::min(end, top);
    }

    // Lands exactly on the target instead of stepping over it; the check for silenced gains equal
    // to 0 depends on that.
    static void Slew(float& now, float target, float step, uint8_t enabled) {
        if (!enabled) {
            now = target;
        } else if (now < target) {
            now = target - now <= step ? target : now + step;
        } else if (now > target) {
            now = now - target <= step ? target : now - step;
        }
    }

    void End() {
        v.flags |= vWObject::kEnded;
        v.ended = true;
    }

    // False once the voice ended.
    bool Advance() {
        if (Backwards()) {
            // Stepping below zero wraps the unsigned phase to a huge position, which fails p <= h
            // and so counts as having passed the start.
            v.phase -= v.increment;
            const int64_t p = P();
            if (I < p && p <= h) return true;
            if (v.endAtStart) {
                End();
                return false;
            }
            v.flags ^= vWObject::kMovingBackwards;
            SetP(I);
            return true;
        }
        v.phase += v.increment;
        int64_t p = P();
        if (p <= h) return true;
        if (mode == 0 || Zone().loopEnabled == 0 || (Zone().sustain != 0 && Released())) {
            const vWaveZone* next = Zone().nextId != -1 ? v.sample->FindZone(Zone().nextId) : nullptr;
            if (next) {
                v.zone = next;
                // A position near the next zone's start plays on without a jump: for a start of
                // 500, position 560 stays and 601 goes back to 500.
                if (std::llabs(p - Zone().start) > 100) SetP(Zone().start);
                Bound(Zone().loopStart + 1, Zone().end);
                return true;
            }
            if (Zone().sustain == 0 || v.tail) {
                End();
                return false;
            }
            // A sustaining voice with no next zone goes to zone 0 first; from zone 0 it plays the
            // rest of the data as its tail, and running past that ends it.
            if (v.zone == v.sample->FindZone(0)) {
                v.tail = 1;
                Bound(0, L - g);
                mode = 0;
                return true;
            }
            v.zone = v.sample->FindZone(0);
            mode = 1;
        }
        if (mode == 2) {
            v.flags ^= vWObject::kMovingBackwards;
            // The turn drops the overshoot past h and keeps only the fraction.
            SetP(h - 1);
            return true;
        }
        // Keeps the overshoot: with I = 1001 and h = 2000, position 2003 becomes 1003. A step
        // longer than the loop can still land past h and then restarts at I.
        p = I + (p - h - 1);
        if (p > h) p = I;
        SetP(p);
        if (v.repeatsRemaining != 255) {
            v.repeatsRemaining = static_cast<uint8_t>(v.repeatsRemaining - 1);
            v.phase &= ~0xFFFFFFFFull;
            leftTarget = v.volumeFactor * leftTotal;
            rightTarget = v.volumeFactor * rightTotal;
            // After the last repeat the zone's own loop takes over within the same call. For a
            // looping zone the end is one further here than at the start of a call.
            if (v.repeatsRemaining == 0) {
                mode = Zone().loopType;
                Bound(Zone().loopStart + 1, Zone().end + (mode != 0 ? 1 : 0));
                v.repeatsRemaining = 255;
            }
        }
        return true;
    }
};

}  // namespace

void ReferenceRender(ReferenceVoice& v, float* left, float* right, int32_t n, float leftTotal, float rightTotal) {
    vSample& s = *v.sample;
    Model m{v, {s.leftData, s.rightData}, s.header.channels > 1, s.guardCount, s.header.storedLength};
    if (v.increment == 0) return;
    if (static_cast<int64_t>(v.phase >> 32) > m.L) {
        m.End();
        v.phase &= 0xFFFFFFFFull;
        return;
    }
    if (v.tail) {
        m.I = 0;
        m.h = m.L - m.g;
    } else if (v.repeatsRemaining < 255) {
        m.mode = 1;
        m.I = v.sliceStart + 1;
        // The loop is exactly the slice's length: start 100 and length 50 give I = 101 and h =
        // 150, so 50 elements.
        m.h = static_cast<int64_t>(v.sliceStart) + v.sliceLength;
    } else {
        m.mode = m.Zone().loopType;
        if (v.flags & vWObject::kReversePlay) {
            m.I = m.Zone().start;
            m.h = m.Zone().end;
        } else {
            m.I = m.Zone().loopStart + 1;
            m.h = m.Zone().end;
        }
    }
    m.Bound(m.I, m.h);
    m.leftTotal = leftTotal;
    m.rightTotal = rightTotal;
    if (v.silencing) m.leftTotal = m.rightTotal = 0.0f;
    m.leftTarget = v.volumeFactor * m.leftTotal;
    m.rightTarget = v.volumeFactor * m.rightTotal;

    for (int32_t i = 0; i < n; ++i) {
        v.lastLeft = m.Read(0);
        if (m.stereo) v.lastRight = m.Read(1);
        if (v.filterProcess) {
            v.lastLeft = v.filterProcess(v.filterArgument, v.filterState[0], v.lastLeft);
            if (m.stereo) v.lastRight = v.filterProcess(v.filterArgument, v.filterState[1], v.lastRight);
        }
        Model::Slew(v.leftGainNow, m.leftTarget, v.leftSlewStep, v.leftSlewing);
        Model::Slew(v.rightGainNow, m.rightTarget, v.rightSlewStep, v.rightSlewing);
        left[i] += v.lastLeft * v.leftGainNow;
        // A mono sample feeds both sides from lastLeft and leaves lastRight as it was.
        right[i] += (m.stereo ? v.lastRight : v.lastLeft) * v.rightGainNow;
        if (!m.Advance()) return;
    }
    // Checked only after the whole call, so a silenced voice whose gains reach 0 part way still
    // advances to the call's end.
    if (v.silencing && v.leftGainNow == 0.0f && v.rightGainNow == 0.0f) m.End();
}

}  // namespace render_testing
