#pragma once
// The host command record: what the tracker host passes through setChunk with a byte size
// of -1 instead of chunk data. It lives in the host's own memory, in this process, and
// carries addresses into it (64-bit layout, little-endian):
//
//   0  "cmnd"
//   4  u8  command code (5..7 not read)
//   8  u64 the host's window handle (command 5)
//  16  f64 a creation stamp: read by command 1, written by command 2
//  24  reserved
//  32  u64 address of the converter library path, a zero-terminated text (command 4)
//  40  u64 address of the capture settings block (command 6)
//  48  u64 address of a converter object holding an opened module (command 0)
//
// The record is read field by field where each command needs it, never as a struct. The
// window handle is only stored: windows are looked up by handle, never through it.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class vHostCommand {
public:
    static constexpr int32_t kSize = 56;
    // Command codes.
    static constexpr uint8_t kImportModule = 0;
    static constexpr uint8_t kLinkLibrary = 1;
    static constexpr uint8_t kTellStamp = 2;
    static constexpr uint8_t kSetConverterPath = 4;
    static constexpr uint8_t kAcceptHostWindow = 5;
    static constexpr uint8_t kControlRecorder = 6;
    static constexpr uint8_t kReloadStartupPath = 7;
    // The longest converter path taken, terminator included; a longer or unterminated
    // text is refused rather than read on.
    static constexpr int32_t kMaxPathBytes = 4096;

    explicit vHostCommand(void* record) : bytes(static_cast<uint8_t*>(record)) {}

    // The record begins with "cmnd".
    bool IsCommand() const;
    uint8_t Code() const { return bytes[4]; }
    // Whether the command loads into the instance's library (commands 0 and 7).
    bool Loads() const { return IsCommand() && (Code() == kImportModule || Code() == kReloadStartupPath); }
    uint64_t HostWindow() const { return U64(8); }
    double Stamp() const;
    void SetStamp(double stamp);
    // The converter library path; false when its address is null or the text does not
    // end within kMaxPathBytes.
    bool ConverterPath(AnsiString& path) const;
    uint64_t CaptureBlock() const { return U64(40); }
    uint64_t Converter() const { return U64(48); }

private:
    uint64_t U64(int32_t offset) const;

    uint8_t* bytes;
};
