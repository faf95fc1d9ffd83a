#pragma once
// A WAVE file's frames read into float channel arrays, piece by piece: the whole read of a
// file, the heads read with a folder's listing and the streamed reads of the rest share it.
// The frames are converted as stored (full scale -1..1); the caller makes them playable.
//
// One reader is used by one thread at a time; it takes no lock.
#include "wave_format.h"
#include "wave_image.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>
#include <memory>

class vWaveSourceBase;

class vWaveFramesReader {
public:
    // The frames one Read takes from the stream at most; also a streamed read's piece.
    static constexpr int32_t kPieceFrames = 65536;

    vWaveFramesReader();
    ~vWaveFramesReader();
    vWaveFramesReader(const vWaveFramesReader&) = delete;
    vWaveFramesReader& operator=(const vWaveFramesReader&) = delete;

    // False when the file does not exist or does not open as a wave stream (OpenFailure says
    // why).
    bool Open(const AnsiString& name);
    // Why the last Open failed: the system's error number (a missing file's among them), or
    // kEmptyFile or kNotAWave; 0 after one that opened.
    static constexpr int kEmptyFile = -1;
    static constexpr int kNotAWave = -2;
    int OpenFailure() const { return openFailure; }
    // The channels kept (1, or 2 for two or more), the rate, the first loop.
    int32_t Channels() const { return channels; }
    int32_t Rate() const { return rate; }
    bool Looped() const { return looped; }
    const vWaveLoop& Loop() const { return loop; }
    // The frames the file holds, and the frames a whole read gives (up to the values cap).
    int32_t FileFrames() const { return fileFrames; }
    int32_t Frames() const { return frames; }
    // The next `count` frames (at most what is left) into left and, for two channels, right;
    // the frames read. Fewer than asked when the file became shorter since it was opened
    // (then EndedEarly) or a read failed (then Error); nothing further is read after either.
    int32_t Read(float* left, float* right, int32_t count);
    int32_t Position() const { return position; }
    bool EndedEarly() const { return endedEarly; }
    // The system's error number when a read of the file failed (a failing disk, a network
    // share that dropped), else 0: the frames are not the file's, whatever was read before.
    int Error() const { return error; }

private:
    std::unique_ptr<vWaveSourceBase> stream;
    int32_t channels = 1;
    int32_t rate = 44100;
    bool looped = false;
    vWaveLoop loop;
    int32_t fileFrames = 0;
    int32_t frames = 0;
    int32_t position = 0;
    bool endedEarly = false;
    int error = 0;
    int openFailure = 0;
};
