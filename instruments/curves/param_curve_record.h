#pragma once
// The two stored records of a parameter curve: the 56-byte curve record and the 112-byte
// zone record. Both are held field by field as they are stored (reserved bytes are carried
// through) and turn into and out of their byte images little-endian, field by field.
//
// Reading follows the rule of every stored record: at most the part the record knows is
// taken, the excess of a longer image is skipped, and the fields a shorter image does not
// reach keep their current values.
#include <cstddef>
#include <cstdint>

// A curve's value range: the editor's axis shows it and keeps the points it moves within it.
struct vCurveRange {
    float minimum;
    float maximum;
};

struct vCurveRecord {
    static constexpr uint16_t kSize = 56;
    // Chunk tags of a profile's curves.
    static constexpr uint16_t kVolumeTag = 9;
    static constexpr uint16_t kPitchTag = 11;

    // The range a profile gives its curve of that chunk tag: -8..8 for the pitch curve,
    // 0..1 (a new curve's) for the others.
    static vCurveRange RangeOf(uint16_t tag);
    // The widest values a curve of that chunk tag keeps, its range's ends and its points'
    // values alike: beyond them a voice's arithmetic overflows or its gain is no sane one.
    // Volume 0..+24 dB (kLoudestStoredGain); pitch -30720..30720, 768 semitones, the widest
    // pitch a voice plays, at the least shift scale the profile panel sets (0.0125); pan,
    // cutoff and resonance 0..1, where the voice's pan is held and beyond which the ladder
    // filter's recursion grows without bound.
    static vCurveRange WidestOf(uint16_t tag);
    // Flag bits.
    static constexpr uint8_t kSustain = 1;    // zone 2 in use
    static constexpr uint8_t kTempoSync = 2;  // shown by the editor
    static constexpr uint8_t kLoop = 4;       // zone 3 in use

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    void ReadFrom(const uint8_t* bytes, size_t length);

    uint16_t size = kSize;
    uint8_t reserved2[6] = {};
    int32_t mode = 1;
    // Bytes 12..19 are not used: written as zero, ignored when read.
    uint32_t zoneOverride = 0;  // not 0: every zone jump takes zone 0
    uint8_t flags = 0;
    uint8_t reserved25[3] = {};
    float minimum = 0.0f;  // value range of the editor's axis
    float maximum = 1.0f;
    uint8_t reserved36[4] = {};
    double timeScale = 1.0;  // the editor divides its speed setting by it
    float tempoLock = 0.0f;  // beat length in seconds when locked to the tempo; 0 = not locked
    uint16_t tag = 0;        // chunk tag of the curve, 9..13
    uint8_t reserved54[2] = {};
};

struct vCZoneRecord {
    static constexpr uint16_t kSize = 112;
    static constexpr int32_t kNoZone = -1;
    // Loop types.
    static constexpr int32_t kNoLoop = 0;
    static constexpr int32_t kForward = 1;
    static constexpr int32_t kPingPong = 2;
    static constexpr int32_t kCrossFade = 3;

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    void ReadFrom(const uint8_t* bytes, size_t length);

    uint16_t size = kSize;
    uint16_t reserved2 = 0;
    int32_t id = 0;  // 0..0xFFFE
    int32_t nextId = kNoZone;
    int32_t loopType = kNoLoop;
    int32_t enabled = 0;
    uint32_t holdAtEnd = 1;  // a cursor reaching the last point inside the zone stays on it
    float startX = 0.0f;
    float endX = 0.0f;
    float reserved32 = 0.0f;
    float reserved36 = 0.0f;
    int32_t startIndex = 0;  // segment holding the start
    int32_t endIndex = 0;    // point at or after the end
    float loopX = 0.0f;
    int32_t loopIndex = 0;  // segment holding the loop x
    uint8_t reserved56[56] = {};
};
