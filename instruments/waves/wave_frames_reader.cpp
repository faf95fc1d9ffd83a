#include "wave_frames_reader.h"

#include "wave_source_base.h"
#include "platform/text/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

namespace {

constexpr int32_t kKeptChannels = 2;
// The guards a sample keeps at each end of its arrays: the frames a whole read gives fit in
// an int32 element count with them.
constexpr int32_t kGuardRoom = 2 * 128;

int32_t ToInt32(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); }

// 0 when a regular file at the path holds bytes and opens for reading; else the system's error
// number, kEmptyFile, or kNotAWave for what is no regular file (never opened: a FIFO would
// block).
int OpenableFile(const AnsiString& name) {
    const std::string path = winpath::ForOpening(name.c_str());
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return vWaveFramesReader::kNotAWave;
    if (info.st_size == 0) return vWaveFramesReader::kEmptyFile;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

}  // namespace

vWaveFramesReader::vWaveFramesReader() = default;

vWaveFramesReader::~vWaveFramesReader() {
    if (stream) stream->Close();
}

bool vWaveFramesReader::Open(const AnsiString& name) {
    openFailure = OpenableFile(name);
    if (openFailure != 0) return false;
    vWaveSourceBase factory(vWaveFormat::Default());
    stream.reset(factory.Open(name, 0, false));
    if (!stream) {
        // Its header did not read, or is not a wave's.
        openFailure = factory.file.ReadError() != 0 ? factory.file.ReadError() : kNotAWave;
        return false;
    }
    channels = std::min(stream->GetChannels(), kKeptChannels);
    rate = ToInt32(stream->format.sampleRate);
    looped = stream->loopBlock.IsPresent() && stream->loopBlock.loopCount >= 1;
    loop = stream->loopBlock.loops[0];
    // frameCount is what the file really holds, whatever its header claims; a file that
    // holds more (a sparse one) is read up to the cap.
    fileFrames = std::min(stream->frameCount, INT32_MAX - kGuardRoom);
    frames = std::min(fileFrames, kMaxWaveImageValues / channels);
    position = 0;
    endedEarly = false;
    error = 0;
    // Piece by piece: the stream holds one piece of the file's bytes, not all of them.
    const int32_t block = std::max(std::min(frames, kPieceFrames), 1);
    stream->SetBlockSize(block, true);
    stream->LoadBlock(0, stream->streamBlockFrames, true);
    stream->streamBlockStart = 0;
    return true;
}

int32_t vWaveFramesReader::Read(float* left, float* right, int32_t count) {
    int32_t done = 0;
    count = endedEarly || error != 0 ? 0 : std::clamp(count, 0, frames - position);
    float* const buffers[] = {left, channels > 1 ? right : nullptr, nullptr};
    while (done < count) {
        const int32_t piece = std::min(count - done, kPieceFrames);
        float* const at[] = {buffers[0] + done, buffers[1] ? buffers[1] + done : nullptr, nullptr};
        stream->readFrames(at, 0, -piece);
        if (stream->readPastEnd) {
            // The file became shorter since it was opened (its data ends where it ended), or a
            // read failed.
            const int64_t from = static_cast<int64_t>(position) + done;
            done += static_cast<int32_t>(std::clamp<int64_t>(stream->streamHeldEnd - from, 0, piece));
            error = stream->readError;
            endedEarly = error == 0;
            break;
        }
        done += piece;
    }
    position += done;
    return done;
}
