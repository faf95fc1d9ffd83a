#pragma once
// The zone record: the 68-byte record of every stored zone of a sample. Frames count
// from the sample's first data frame (guard samples excluded).
#include <cstddef>
#include <cstdint>

struct vWaveZoneRecord {
    static constexpr uint16_t kSize = 68;
    static constexpr int32_t kNoZone = -1;
    static constexpr int32_t kLastId = 0xFFFE;  // ids run 0..kLastId
    // Loop types.
    static constexpr int32_t kNoLoop = 0;
    static constexpr int32_t kForward = 1;
    static constexpr int32_t kPingPong = 2;
    static constexpr int32_t kCrossFade = 3;

    static bool IsValidId(int32_t id) { return id >= 0 && id <= kLastId; }

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    // Takes the stored image's fields after its size field, as far as length reaches.
    void ReadFrom(const uint8_t* bytes, size_t length);

    uint16_t size = kSize;
    uint16_t reserved2 = 0;
    int32_t id = 0;
    int32_t nextId = kNoZone;
    int32_t loopType = kNoLoop;
    int32_t loopEnabled = 0;
    int32_t word20 = 1;  // not interpreted
    int32_t start = 0;
    int32_t loopStart = 0;
    int32_t end = 0;  // the loop end too
    int32_t sustain = 0;  // not 0: the loop holds only while the key is down
    uint8_t reserved40[28] = {};
};
