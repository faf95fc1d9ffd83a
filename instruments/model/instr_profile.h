#pragma once
// vInstr::vProf: a profile of an instrument: its record (glide, random pan, curve flags,
// filter kind, note fade) and five parameter curves, one per kind, that the voices'
// curve cursors follow. The profile owns its curves.
#include "instruments/curves/param_curve.h"
#include "instr.h"
#include "profile_record.h"

#include <cstdint>
#include <memory>

class vInstr::vProf {
public:
    static constexpr int32_t kCurveCount = 5;
    // Curve kinds in slot order: volume, panning, pitch, filter cutoff, filter resonance.
    static constexpr int32_t kVolume = 1;
    static constexpr int32_t kPanning = 2;
    static constexpr int32_t kPitch = 4;
    static constexpr int32_t kCutoff = 8;
    static constexpr int32_t kResonance = 16;
    static constexpr int32_t kKinds[kCurveCount] = {kVolume, kPanning, kPitch, kCutoff, kResonance};
    // Chunk tag of the curve in slot 0; the others follow in slot order.
    static constexpr uint16_t kFirstCurveTag = 9;

    // The creation record and five curves in mode 1, each with its chunk tag, two
    // points, its value range and the default zones.
    explicit vProf(vInstr* instrOwner);
    vProf(const vProf&) = delete;
    vProf& operator=(const vProf&) = delete;

    // The slot of a curve kind, -1 for anything else.
    static int32_t CurveSlot(int32_t kind);
    // The curve of a kind, null for anything else.
    vParamCurve* GetCurve(int32_t kind) const;

    // The chunk stream (profile_chunks.cpp). SaveTo writes the profile chunk (tag 3) with
    // its five curves: 1. LoadFrom reads a profile chunk's body (the reader stands after
    // its length) and replaces the record and the curves the chunk holds; a profile in its
    // instrument's list has the instrument's voices ended first. 0, with the profile
    // untouched, for a damaged stream.
    int32_t SaveTo(vChunkWriter<xFile>& writer);
    int32_t LoadFrom(vObjReader& reader);

    vProfRecord record;
    vInstr* owner;
    std::unique_ptr<vParamCurve> curves[kCurveCount];
};
