#pragma once
// The records of a WAVE file's header that a wave stream keeps: the 18-byte format block
// (the "fmt " chunk's body) and the 92-byte sampler-loop block (the "smpl" chunk with
// room for two loops). Both are held field by field and go into and out of their byte
// images at the file's offsets, little-endian.
#include <cstddef>
#include <cstdint>

struct vWaveFormat {
    static constexpr size_t kSize = 18;
    static constexpr size_t kChunkPart = 16;  // what the written "fmt " chunk holds
    static constexpr uint16_t kPcm = 1;
    static constexpr uint16_t kFloat = 3;
    static constexpr uint16_t kExtensible = 0xFFFE;

    // Integer PCM or float, with byte rate and block align worked out.
    static vWaveFormat Make(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
    // 16-bit PCM, 2 channels, 44100 Hz: what loaders start from before a file tells more.
    static vWaveFormat Default() { return Make(kPcm, 2, 44100, 16); }

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    void ReadFrom(const uint8_t (&bytes)[kSize]);

    uint16_t formatTag = kPcm;
    uint16_t channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t byteRate = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};

struct vWaveLoop {
    static constexpr uint32_t kForward = 0;
    static constexpr uint32_t kAlternating = 1;
    static constexpr uint32_t kBackward = 2;

    uint32_t cueId = 0;
    uint32_t type = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t fraction = 0;
    uint32_t playCount = 0;
};

// The sampler-loop block: present when its id holds "smpl". It is always written whole,
// 92 bytes; with one loop (chunk size 60) the last 24 bytes are a "JUNK" chunk of 16.
struct vWaveLoopBlock {
    static constexpr size_t kSize = 92;
    static constexpr size_t kBodySize = 84;
    static constexpr uint32_t kHeaderPart = 36;  // the chunk size without loop records
    static constexpr uint32_t kLoopSize = 24;

    bool IsPresent() const;
    // Marks the block present, sized for the given number of loops.
    void SetPresent(uint32_t loops);
    // The id and size of a chunk met in a file, its body cleared and then filled from
    // the first n bytes of body (n at most 84).
    void Take(const uint8_t* chunkId, uint32_t size, const uint8_t* body, size_t n);
    void WriteTo(uint8_t (&bytes)[kSize]) const;

    uint8_t id[4] = {};
    uint32_t chunkSize = 0;
    uint32_t manufacturer = 0;
    uint32_t product = 0;
    uint32_t samplePeriod = 0;
    uint32_t unityNote = 0;
    uint32_t pitchFraction = 0;
    uint32_t smpteFormat = 0;
    uint32_t smpteOffset = 0;
    uint32_t loopCount = 0;
    uint32_t samplerDataSize = 0;
    vWaveLoop loops[2];
};
