/*
 * Builds the byte images of tracker events and command records by copying each value to a fixed
 * offset in a zeroed array, so the layout does not depend on struct padding. Fields left unset
 * stay zero. SendTrackerCommand passes the finished record to the host, with the addresses it
 * holds.
 */
#include "tracker_host.h"

#include "plugin_host.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vsthost {

namespace {

// The type of the value sets how many bytes are written, so callers name T where the argument's
// own type differs from the field's.
template <class T>
void Put(uint8_t* bytes, size_t offset, T value) {
    static_assert(std::endian::native == std::endian::little, "records are written in the machine's byte order");
    std::memcpy(bytes + offset, &value, sizeof value);
}

// A text cut so that its field keeps a terminating zero.
void PutText(uint8_t* bytes, size_t offset, size_t field, const std::string& text) {
    std::memcpy(bytes + offset, text.data(), std::min(text.size(), field - 1));
}

}  // namespace

// Code 1 with x 2 and y 3 gives 0x03020001. Larger values are cut to their low byte, so 256
// becomes 0.
uint32_t TrackerCommandWord(int code, int x, int y) {
    return static_cast<uint32_t>(code & 0xFF) | static_cast<uint32_t>(x & 0xFF) << 16 |
           static_cast<uint32_t>(y & 0xFF) << 24;
}

VstEvent TrackerCommandEvent(int channel, const std::vector<uint32_t>& words) {
    uint8_t bytes[sizeof(VstEvent)] = {};
    Put<uint16_t>(bytes, 0, kTrackerEventType);
    Put<uint16_t>(bytes, 2, static_cast<uint16_t>(channel & 15));
    Put<uint32_t>(bytes, 4, sizeof(VstEvent));
    // Six words fill bytes 8 to 31; with fewer, the zeroed rest ends the list.
    for (size_t i = 0; i < words.size() && i < kTrackerCommandWords; ++i) Put<uint32_t>(bytes, 8 + 4 * i, words[i]);
    VstEvent event;
    std::memcpy(&event, bytes, sizeof event);
    return event;
}

TrackerCommandRecord::TrackerCommandRecord(uint8_t code) {
    std::memcpy(bytes_.data(), "cmnd", 4);
    bytes_[4] = code;
}

void TrackerCommandRecord::putU64(size_t offset, uint64_t value) { Put(bytes_.data(), offset, value); }

void TrackerCommandRecord::setStamp(double stamp) { Put(bytes_.data(), 16, stamp); }

double TrackerCommandRecord::stamp() const {
    double value;
    std::memcpy(&value, bytes_.data() + 16, sizeof value);
    return value;
}

// The array is returned by value while a command record keeps only an address, so the caller must
// hold it in a variable until the command has been sent.
std::array<uint8_t, CaptureBlock::kSize> CaptureBlock::bytes() const {
    std::array<uint8_t, kSize> block{};
    uint8_t* b = block.data();
    Put(b, 0, action);
    Put(b, 8, keyLow);
    Put(b, 12, keyHigh);
    Put(b, 16, velocityLow);
    Put(b, 20, velocityHigh);
    Put(b, 24, rootKey);
    Put(b, 28, firstInput);
    Put(b, 32, channels);
    Put(b, 36, bitsPerSample);
    b[40] = floatData ? 1 : 0;
    Put(b, 44, sampleRate);
    b[48] = normalise ? 1 : 0;
    b[49] = monitorOnly ? 1 : 0;
    Put(b, 52, startThreshold);
    Put(b, 56, window);
    Put(b, 60, fadeOutSeconds);
    Put(b, 64, totalSeconds);
    Put(b, 68, loopStartSeconds);
    Put(b, 72, loopEndSeconds);
    // Unlike the one-byte flags above, this one takes four bytes.
    Put<int32_t>(b, 76, loop ? 1 : 0);
    PutText(b, 116, 4, folder);
    PutText(b, 120, 64, fileName);
    // This field ends at 184 + 1024 = 1208, exactly kSize; PutText does not check the block's end
    // itself.
    PutText(b, 184, 1024, fullPath);
    return block;
}

VstIntPtr SendTrackerCommand(PluginHost& host, TrackerCommandRecord& record) {
    return host.setChunkRaw(record.data(), -1, false);
}

}  // namespace vsthost
