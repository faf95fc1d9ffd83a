/*
 * Reads and writes single fields of the host's command record at fixed byte offsets, through
 * memcpy, so the record's address needs no particular alignment.
 */
#include "host_command.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the host's record is read in the machine's byte order");

bool vHostCommand::IsCommand() const { return std::memcmp(bytes, "cmnd", 4) == 0; }

uint64_t vHostCommand::U64(int32_t offset) const {
    uint64_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

double vHostCommand::Stamp() const { return std::bit_cast<double>(U64(16)); }

void vHostCommand::SetStamp(double stamp) {
    const uint64_t bits = std::bit_cast<uint64_t>(stamp);
    std::memcpy(bytes + 16, &bits, sizeof bits);
}

bool vHostCommand::ConverterPath(AnsiString& path) const {
    const auto* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(U64(32)));
    if (!text) return false;
    // The scan stops at kMaxPathBytes, so a text without a terminator in that range gives exactly
    // 4096 and is refused; the longest path that passes has 4095 characters.
    const size_t length = strnlen(text, kMaxPathBytes);
    if (length == kMaxPathBytes) return false;
    path = AnsiString(text, static_cast<int>(length));
    return true;
}
