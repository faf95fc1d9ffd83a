/*
 * Builds the five curves of a profile and finds one by its kind. The slot number ties them
 * together: kKinds gives a slot's kind, kFirstCurveTag plus the slot gives its chunk tag, and the
 * tag gives its value range. The constructor fills the slots in that order, and GetCurve goes from
 * a kind back to its slot through CurveSlot.
 */
#include "instr_profile.h"

namespace {

// The two points of a curve without points: x 0 and 2, y 1 and 1 for the volume, 0 and 1
// for the others.
constexpr float kDefaultX[2] = {0.0f, 2.0f};
constexpr float kVolumeY[2] = {1.0f, 1.0f};
constexpr float kRisingY[2] = {0.0f, 1.0f};
constexpr int32_t kCurveMode = 1;
// The volume and pitch curves' slots: their chunk tags give them their ranges.
constexpr int32_t kVolumeSlot = 0;
constexpr int32_t kPitchSlot = 2;
static_assert(vInstr::vProf::kKinds[kVolumeSlot] == vInstr::vProf::kVolume &&
              vInstr::vProf::kFirstCurveTag + kVolumeSlot == vCurveRecord::kVolumeTag);
static_assert(vInstr::vProf::kKinds[kPitchSlot] == vInstr::vProf::kPitch &&
              vInstr::vProf::kFirstCurveTag + kPitchSlot == vCurveRecord::kPitchTag);

}  // namespace

vInstr::vProf::vProf(vInstr* instrOwner) : owner(instrOwner) {
    for (int32_t slot = 0; slot < kCurveCount; ++slot) {
        auto curve = std::make_unique<vParamCurve>();
        vParamCurve* c = curve.get();
        c->SetMode(kCurveMode);
        // The lookup keeps the curve's heap address, which stays the same when the unique_ptr is
        // moved into its slot below.
        c->instanceLookup = [c](int32_t id) { return c->GetInstanceById(id); };
        // Set before RangeOf reads it: slot 2, the pitch curve, gets tag 9 + 2 = 11.
        c->record.tag = static_cast<uint16_t>(kFirstCurveTag + slot);
        if (c->PointCount() == 0) {
            const int32_t kind = kKinds[slot];
            c->SetPoints(kDefaultX, kind == kVolume ? kVolumeY : kRisingY, 2);
            const vCurveRange range = vCurveRecord::RangeOf(c->record.tag);
            c->record.minimum = range.minimum;
            c->record.maximum = range.maximum;
            c->SetDefaultZones();
        }
        curves[slot] = std::move(curve);
    }
}

int32_t vInstr::vProf::CurveSlot(int32_t kind) {
    for (int32_t slot = 0; slot < kCurveCount; ++slot)
        if (kKinds[slot] == kind) return slot;
    return -1;
}

vParamCurve* vInstr::vProf::GetCurve(int32_t kind) const {
    // Kinds are single bits, not slots: 8 gives slot 3, while a combination such as 3 matches no
    // slot and gives null.
    const int32_t slot = CurveSlot(kind);
    return slot < 0 ? nullptr : curves[slot].get();
}
