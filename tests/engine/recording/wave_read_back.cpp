/*
 * Opens a wave file through the engine's wave streams and copies its format, loop block and frames
 * into plain vectors, one per channel, so that tests can compare single samples; a file that does
 * not open returns early, without contents.
 */
#include "wave_read_back.h"

#include "instruments/waves/wave_source_base.h"

#include <memory>

namespace capture_testing {

WaveContents ReadBack(const std::string& path) {
    WaveContents contents;
    vWaveSourceBase factory(vWaveFormat::Default());
    const std::unique_ptr<vWaveSourceBase> stream(factory.Open(AnsiString(path.c_str()), 0, false));
    if (!stream) return contents;
    contents.opened = true;
    contents.format = stream->format;
    contents.loops = stream->loopBlock;
    const int32_t frames = stream->GetLength();
    contents.channels.assign(stream->format.channels, std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> list;
    for (auto& channel : contents.channels) list.push_back(channel.data());
    list.push_back(nullptr);
    stream->LoadBlock(0, stream->streamBlockFrames, true);
    // An empty recording skips this and still counts as opened.
    if (frames > 0) stream->readFrames(list.data(), 0, -frames);
    return contents;
}

}  // namespace capture_testing
