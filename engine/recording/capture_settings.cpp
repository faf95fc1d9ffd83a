// The capture settings record in its wire layout (little-endian):
//
//    0 i32 sub-command      28 i32 first input       52 f32 start threshold   76 i32 loop
//    8 i32 key low          32 i32 channels          56 u32 host window      116 char[4] folder
//   12 i32 key high         36 i32 bits per sample   60 f32 fade-out seconds 120 char[64] file name
//   16 i32 velocity low     40 u8  float data        64 f32 total seconds    184 char[1024] full path
//   20 i32 velocity high    44 u32 sample rate       68 f32 loop start
//   24 i32 root key         48 u8  normalise, 49 u8 monitor only, 72 f32 loop end
//
// The bytes between the fields are not read and are written as 0.
#include "wave_capturer.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the host's record is read in the machine's byte order");

namespace {

template <class T>
T At(const uint8_t* bytes, int32_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

template <class T>
void Put(uint8_t* bytes, int32_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

// A text field that may lack its terminator: cut to the field less one byte.
template <size_t N>
void TakeText(char (&to)[N], const uint8_t* bytes, int32_t offset) {
    std::memcpy(to, bytes + offset, N);
    to[N - 1] = '\0';
}

}  // namespace

void vCaptureSettings::ReadFrom(const uint8_t (&bytes)[kWireSize]) {
    subCommand = At<int32_t>(bytes, 0);
    keyLow = At<int32_t>(bytes, 8);
    keyHigh = At<int32_t>(bytes, 12);
    velocityLow = At<int32_t>(bytes, 16);
    velocityHigh = At<int32_t>(bytes, 20);
    rootKey = At<int32_t>(bytes, 24);
    firstInput = At<int32_t>(bytes, 28);
    channels = At<int32_t>(bytes, 32);
    bitsPerSample = At<int32_t>(bytes, 36);
    floatData = bytes[40];
    sampleRate = At<uint32_t>(bytes, 44);
    normalise = bytes[48];
    monitorOnly = bytes[49];
    startThreshold = At<float>(bytes, 52);
    hostWindow = At<uint32_t>(bytes, 56);
    fadeOutSeconds = At<float>(bytes, 60);
    totalSeconds = At<float>(bytes, 64);
    loopStartSeconds = At<float>(bytes, 68);
    loopEndSeconds = At<float>(bytes, 72);
    loop = At<int32_t>(bytes, 76);
    TakeText(folderName, bytes, 116);
    TakeText(fileName, bytes, 120);
    TakeText(fullPath, bytes, 184);
}

void vCaptureSettings::WriteTo(uint8_t (&bytes)[kWireSize]) const {
    std::memset(bytes, 0, sizeof bytes);
    Put(bytes, 0, subCommand);
    Put(bytes, 8, keyLow);
    Put(bytes, 12, keyHigh);
    Put(bytes, 16, velocityLow);
    Put(bytes, 20, velocityHigh);
    Put(bytes, 24, rootKey);
    Put(bytes, 28, firstInput);
    Put(bytes, 32, channels);
    Put(bytes, 36, bitsPerSample);
    bytes[40] = floatData;
    Put(bytes, 44, sampleRate);
    bytes[48] = normalise;
    bytes[49] = monitorOnly;
    Put(bytes, 52, startThreshold);
    Put(bytes, 56, hostWindow);
    Put(bytes, 60, fadeOutSeconds);
    Put(bytes, 64, totalSeconds);
    Put(bytes, 68, loopStartSeconds);
    Put(bytes, 72, loopEndSeconds);
    Put(bytes, 76, loop);
    std::memcpy(bytes + 116, folderName, sizeof folderName);
    std::memcpy(bytes + 120, fileName, sizeof fileName);
    std::memcpy(bytes + 184, fullPath, sizeof fullPath);
}
