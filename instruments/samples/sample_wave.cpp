// vSample::SaveWave: the sample's frames as a 32-bit float WAVE file.
#include "sample.h"
#include "instruments/waves/wave_source.h"
#include "storage/files/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

constexpr uint16_t kFloatBits = 32;
constexpr int32_t kHighestNote = 127;

uint32_t NonNegative(int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); }

// false, with errno the system's reason when a write-out of the file failed.
bool Failed(const dFile& file) {
    if (file.WriteError() != 0) errno = file.WriteError();
    return false;
}

// The WAVE file of the sample written under that name.
bool WriteWave(vSample& sample, const AnsiString& path) {
    const vArray<float>* leftChannel = sample.leftChannel;
    const vArray<float>* rightChannel = sample.rightChannel;
    const vSampleHeader& header = sample.header;
    const uint16_t guardCount = sample.guardCount;
    if (!leftChannel) return false;
    const int32_t frames = std::min(sample.GetLength(), leftChannel->count - 2 * static_cast<int32_t>(guardCount));
    if (frames <= 0) return false;
    const uint16_t channels = header.channels > 1 ? 2 : 1;
    vWaveSourceBase factory(
        vWaveFormat::Make(vWaveFormat::kFloat, channels, NonNegative(header.rate), kFloatBits));
    const std::unique_ptr<vWaveSourceBase> stream(factory.Open(path, vWaveSourceBase::kCreate, true));
    if (!stream) return Failed(factory.file);

    const vWaveZone* zone = sample.GetZone(0);
    if (zone && zone->record.loopType > 0) {
        vWaveLoopBlock& block = stream->loopBlock;
        block.SetPresent(1);
        block.samplePeriod = 0;
        block.unityNote = NonNegative(std::min(header.GetBaseNote(), kHighestNote));
        block.loops[0].type = NonNegative(zone->record.loopType - 1);
        block.loops[0].start = NonNegative(zone->record.loopStart);
        block.loops[0].end = NonNegative(zone->record.end);
    }
    stream->WriteHeader();
    stream->BeginWrite(0);
    float* const left = leftChannel->data + guardCount;
    const bool ownRight = rightChannel && rightChannel->count == leftChannel->count;
    float* const right = ownRight ? rightChannel->data + guardCount : left;
    float* const buffers[] = {left, channels > 1 ? right : nullptr, nullptr};
    stream->writeFrames(buffers, 0, -frames);
    stream->EndWrite();
    stream->Close();
    return !stream->writeFailed || Failed(stream->file);
}

}  // namespace

// The file is written whole under a temporary name and only then replaces the old one.
bool vSample::SaveWave(const AnsiString& path) {
    return SaveWholeFileByName(path, [this](const AnsiString& temporary) { return WriteWave(*this, temporary); });
}
