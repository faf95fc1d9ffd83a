/*
 * Computes the checksum a byte at a time from two tables built at compile time, one for each half
 * of the 16-bit remainder.
 */
#include "checksum.h"

#include <array>

namespace {

// The high and the low bytes of the reflected CRC table, indexed by (crc ^ byte) & 0xFF.
struct CrcTables {
    std::array<uint8_t, 256> high{};
    std::array<uint8_t, 256> low{};
};

constexpr CrcTables MakeTables() {
    constexpr uint16_t kReflectedPolynomial = 0xA001;
    CrcTables t;
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        // Eight shifts, one per bit of the index; index 1 ends as 0xC0C1, stored as high 0xC0 and
        // low 0xC1.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1);
        t.high[i] = static_cast<uint8_t>(crc >> 8);
        t.low[i] = static_cast<uint8_t>(crc);
    }
    return t;
}

constexpr CrcTables kTables = MakeTables();

}  // namespace

uint16_t CRC16(const unsigned char* data, unsigned long length) {
    uint8_t high = 0xFF;
    uint8_t low = 0xFF;
    for (unsigned long i = 0; i < length; ++i) {
        const uint8_t index = low ^ data[i];
        // Uses the old high byte, so it must run before high is replaced.
        low = high ^ kTables.low[index];
        high = kTables.high[index];
    }
    return static_cast<uint16_t>(high << 8 | low);
}
