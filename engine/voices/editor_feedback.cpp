// What passes between the editor and the audio thread about the voices: the curve edits the
// cursors follow, and the views of the watched voices that the editor draws.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "engine/library/lib_joiner.h"
#include "winst.h"

#include <cmath>

// Writing side of a ring with one writer and one reader. The counters run freely and their
// unsigned difference is the number of waiting requests, also after they wrap. A request that
// finds the ring full is dropped without notice.
void vSampler::RequestCurveChange(int32_t curveKind, uint8_t change, const vParamCurve* curve, double value) {
    const uint32_t written = curveRequestsWritten.load(std::memory_order_relaxed);
    if (written - curveRequestsRead.load(std::memory_order_acquire) >= kCurveRequestRoom) return;
    curveRequests[written % kCurveRequestRoom] = {curveKind, change, curve, value};
    // Released only after the slot is filled, so a reader that sees the new count also sees the
    // whole request.
    curveRequestsWritten.store(written + 1, std::memory_order_release);
}

// Reading side of the ring: applies the waiting requests in order to the cursors of sounding
// voices that follow the edited curve.
void vSampler::TakeCurveRequests() {
    const uint32_t written = curveRequestsWritten.load(std::memory_order_acquire);
    uint32_t read = curveRequestsRead.load(std::memory_order_relaxed);
    if (read == written) return;
    const float beat = beatSeconds.load(std::memory_order_relaxed);
    for (; read != written; ++read) {
        const vCurveRequest& request = curveRequests[read % kCurveRequestRoom];
        ObjArray<vCurveInst>* cursors = GetCurveInsts(request.curveKind);
        if (!cursors) continue;
        // Cursor i belongs to voice i, so the index must stay within both arrays.
        const int32_t bound = std::min(voiceHighWater, cursors->count);
        for (int32_t i = 0; i < bound; ++i) {
            vCurveInst& cursor = cursors->data[i];
            if (voices.data[i].free || cursor.curve != request.curve) continue;
            if (request.change == kCurveMoved) {
                cursor.segment = -1;  // found again for its position at the next step
            } else if (request.change == kCurveRescaled) {
                const float locked = ReadWhole(cursor.curve->record.tempoLock);
                if (locked == 0.0f || !std::isfinite(locked)) continue;
                // Scaled by the locked beat over the host's, as when the note began.
                if (beat <= 0.0f) continue;
                // With speed 1, value 0.01, a locked beat of 0.5 and a host beat of 0.25, the step
                // becomes 0.02.
                cursor.step = cursor.speed * request.value * locked / beat;
                cursor.baseStep = request.value;
            }
        }
    }
    // Handing the slots back only now keeps the writer from overwriting a request still in use.
    curveRequestsRead.store(read, std::memory_order_release);
}

// Copies the state of each watched voice into atomics, so the editor need not read the voice
// itself. A slot whose voice is missing or free keeps its previous view.
void vSampler::PublishWatchedVoices() {
    vLibJoiner* hub = GetLibJoiner();
    if (!hub) return;
    const WInst* first = voices.data;
    const WInst* end = voices.data + voices.count;
    for (int32_t i = 0; i < vLibJoiner::kWatchedVoices; ++i) {
        const WInst* voice = hub->watchedVoices[i].load(std::memory_order_acquire);
        // The address is checked against the pool before the voice is read, so a pointer from
        // elsewhere is not dereferenced.
        if (!voice || voice < first || voice >= end || voice->free) continue;
        vLibJoiner::vWatchedView& view = hub->watchedViews[i];
        view.sample.store(voice->sample, std::memory_order_relaxed);
        view.profile.store(voice->profileIndex, std::memory_order_relaxed);
        view.frame.store(voice->phasePosition, std::memory_order_relaxed);
        uint32_t active = 0;
        for (int32_t slot = 0; slot < kCurveKindCount; ++slot) {
            if (voice->poolIndex >= curveInsts[slot].count) continue;
            const vCurveInst& cursor = curveInsts[slot].data[voice->poolIndex];
            // A curve counts as active only if the cursor has one and the voice's flag for that
            // kind is set.
            if (cursor.curve && (voice->curveFlags & (1u << slot))) active |= 1u << slot;
            view.curvePosition[slot].store(cursor.position, std::memory_order_relaxed);
            view.curveValue[slot].store(cursor.value, std::memory_order_relaxed);
        }
        // Stored last with release: a reader that acquires this mask also sees the relaxed stores
        // made before it.
        view.activeCurves.store(active, std::memory_order_release);
    }
}
