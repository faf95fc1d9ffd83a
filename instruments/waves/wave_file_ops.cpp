#include "wave_file_ops.h"

#include "instruments/samples/stored_sample.h"
#include "path_exists.h"
#include "wave_source.h"
#include "platform/text/paths.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kRewriteBlock = 128;     // frames per pass of a rewrite
constexpr int32_t kLoopFadeLength = 4096;  // samples a loop is cross-faded over
const char kTemporarySuffix[] = ".tmp";

using Stream = std::unique_ptr<vWaveSourceBase>;

// A channel buffer list over `lanes`: the first `channels` of them, then the null entry.
std::vector<float*> BufferList(std::vector<std::vector<float>>& lanes, int32_t channels) {
    std::vector<float*> list;
    for (int32_t c = 0; c < channels; ++c) list.push_back(lanes[static_cast<size_t>(c)].data());
    list.push_back(nullptr);
    return list;
}

// A rewrite in progress: the source opened for reading, the destination (or its
// temporary name) created for writing with the source's sampler loop.
struct Rewrite {
    Stream reader;
    Stream writer;
    AnsiString destination;
    AnsiString written;  // the name the writer writes
    bool viaTemporary = false;

    bool Open(const AnsiString& source, const vWaveFormat& format, const AnsiString& target) {
        // A missing source is not created by opening it.
        if (!PathExists(source)) return false;
        vWaveSourceBase factory(format);
        reader.reset(factory.Open(source, 0, false));
        if (!reader) return false;
        destination = target;
        viaTemporary = source == target;
        written = viaTemporary ? target + kTemporarySuffix : target;
        writer.reset(factory.Open(written, vWaveSourceBase::kCreate, true));
        if (!writer) {
            reader.reset();
            return false;
        }
        writer->loopBlock = reader->loopBlock;
        writer->SetLength(0, false);
        reader->LoadBlock(0, reader->streamBlockFrames, true);
        writer->BeginWrite(0);
        return true;
    }

    // Ends both streams; with a temporary file, a complete rewrite replaces the
    // destination, and an incomplete one is deleted.
    bool Finish() {
        writer->EndWrite();
        // The header with the loop as it now stands.
        writer->FillHeader(writer->frameCount);
        writer->WriteHeader();
        writer->Close();
        reader->Close();
        // A source that did not read whole (a read failed, or it became shorter) is no rewrite.
        const bool complete = !writer->writeFailed && reader->readError == 0 && !reader->readPastEnd;
        if (!viaTemporary) return complete;
        const std::string from = winpath::ForOpening(written.c_str());
        if (complete && std::rename(from.c_str(), winpath::ForOpening(destination.c_str()).c_str()) == 0) return true;
        unlink(from.c_str());
        return false;
    }
};

}  // namespace

bool ReadWaveFormat(const AnsiString& fileName, vWaveFormat& format) {
    if (!PathExists(fileName)) return false;
    vWaveSourceBase factory(vWaveFormat::Default());
    const Stream stream(factory.Open(fileName, vWaveSourceBase::kMustExist, false));
    if (!stream) return false;
    format = stream->format;
    return true;
}

void MultiplyChannelBuffers(float* const* buffers, int32_t n, double factor) {
    for (; *buffers; ++buffers)
        for (int32_t i = 0; i < n; ++i)
            (*buffers)[i] = static_cast<float>(static_cast<long double>((*buffers)[i]) * factor);
}

void ApplyFade(float* const* buffers, bool fadeIn, int32_t n) {
    for (; *buffers; ++buffers) {
        for (int32_t i = 0; i < n; ++i) {
            const auto w = static_cast<float>(static_cast<double>(i) / n);
            (*buffers)[i] *= fadeIn ? w : 1.0f - w;
        }
    }
}

bool CrossFadeLoop(float* const* buffers, int32_t length, int32_t loopStart, int32_t fadeLength, int32_t& loopEnd) {
    if (loopEnd >= length) loopEnd = length - 1;
    const int64_t s = loopStart, e = loopEnd;
    for (; *buffers; ++buffers) {
        float* q = *buffers;
        for (int64_t i = std::max(fadeLength, 0); i >= 0; --i) {
            // Only samples inside the buffer blend.
            if (e - i < 0 || s - i < 0 || s - i >= length) continue;
            const float w = fadeLength > 0 ? static_cast<float>(i) / static_cast<float>(fadeLength) : 0.0f;
            q[e - i] = (1.0f - w) * q[s - i] + w * q[e - i];
        }
    }
    return true;
}

bool RewriteWaveFile(const AnsiString& source, const vWaveFormat& format, const AnsiString& destination,
                     double gain) {
    Rewrite rewrite;
    if (!rewrite.Open(source, format, destination)) return false;
    vWaveSourceBase& reader = *rewrite.reader;
    vWaveSourceBase& writer = *rewrite.writer;
    const int32_t inChannels = reader.GetChannels(), outChannels = writer.GetChannels();
    std::vector<std::vector<float>> lanes(static_cast<size_t>(std::max(inChannels, outChannels)),
                                          std::vector<float>(kRewriteBlock));
    const std::vector<float*> in = BufferList(lanes, inChannels);
    const std::vector<float*> out = BufferList(lanes, outChannels);
    const auto pass = [&](int32_t n) {
        for (auto& lane : lanes) std::fill(lane.begin(), lane.end(), 0.0f);
        reader.readFrames(in.data(), 0, n);
        MultiplyChannelBuffers(in.data(), n, gain);
        writer.writeFrames(out.data(), 0, -n);
    };
    const int32_t frames = reader.GetLength();
    for (int32_t block = 0; block < frames / kRewriteBlock; ++block) pass(kRewriteBlock);
    if (frames % kRewriteBlock) pass(frames % kRewriteBlock);
    return rewrite.Finish();
}

bool WriteCrossFadeLoopWave(const AnsiString& source, const vWaveFormat& format, const AnsiString& destination,
                            double seconds) {
    Rewrite rewrite;
    if (!rewrite.Open(source, format, destination)) return false;
    vWaveSourceBase& reader = *rewrite.reader;
    vWaveSourceBase& writer = *rewrite.writer;
    const int32_t inChannels = reader.GetChannels(), outChannels = writer.GetChannels();
    const int32_t frames = reader.GetLength();
    std::vector<std::vector<float>> lanes(static_cast<size_t>(std::max(inChannels, outChannels)),
                                          std::vector<float>(static_cast<size_t>(frames)));
    const std::vector<float*> in = BufferList(lanes, inChannels);
    const std::vector<float*> out = BufferList(lanes, outChannels);
    reader.readFrames(in.data(), 0, -frames);

    int32_t loopStart = 0, loopEnd = frames - 1;
    const vWaveLoopBlock& sourceLoop = reader.loopBlock;
    if (sourceLoop.IsPresent()) {
        loopStart = static_cast<int32_t>(std::min<uint32_t>(sourceLoop.loops[0].start, INT32_MAX));
        loopEnd = static_cast<int32_t>(std::min<uint32_t>(sourceLoop.loops[0].end, INT32_MAX));
    } else {
        // The last given seconds, or the whole file when it is shorter.
        const double start = frames - static_cast<double>(reader.GetSampleRate()) * seconds;
        loopStart = static_cast<int32_t>(wave_detail::TruncClamped(start, 0, std::max(frames - 1, 0)));
    }
    CrossFadeLoop(in.data(), frames, loopStart, kLoopFadeLength, loopEnd);

    vWaveLoopBlock& loop = writer.loopBlock;
    loop.SetPresent(1);
    loop.samplePeriod = 0;
    loop.unityNote = 0;
    loop.loops[0].type = vWaveLoop::kForward;
    loop.loops[0].start = static_cast<uint32_t>(loopStart);
    loop.loops[0].end = static_cast<uint32_t>(std::max(loopEnd, 0));
    // A source without a loop gave a header without the loop block: the frames go after
    // the header as it now stands, never under it.
    writer.WriteHeader();
    writer.writeFrames(out.data(), 0, -frames);
    return rewrite.Finish();
}
