/*
 * The constructor makes the buffers and, with a recording path, the mix, the file and the ring;
 * then it starts the writer thread and, last, the audio thread. play() renders a block, mixes it
 * and passes it to record(), which copies it into the ring; writeRecorded() drains the ring into
 * the file. The two threads meet in ringWritten_ and ringRead_, which count frames since the
 * start. stop() ends the audio thread before the writer, and finish() closes the file after that.
 */
#include "live_audio.h"

#include "tools/host/host_error.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vsthost {

namespace {

using Clock = std::chrono::steady_clock;

// The ring holds this much audio: the writer may stall this long before frames are lost.
constexpr double kRingSeconds = 4.0;
// The writer empties the ring this often.
constexpr auto kWritePeriod = std::chrono::milliseconds(20);
// An audio thread this far behind its clock (a stopped process, a machine under load) takes
// the present as its new start instead of rendering the lost time in a burst.
constexpr auto kMaxLag = std::chrono::milliseconds(500);

void makeBuffers(std::vector<std::vector<float>>& buffers, std::vector<float*>& pointers, int32_t count,
                 int32_t frames) {
    buffers.assign(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(frames)));
    // One spare null entry: a plug-in may stop at a null pointer.
    pointers.assign(static_cast<size_t>(count) + 1, nullptr);
    // Taken after the buffers have their final size: a later resize would leave these pointers
    // dangling.
    for (size_t i = 0; i < buffers.size(); ++i) pointers[i] = buffers[i].data();
}

}  // namespace

LiveAudio::LiveAudio(PluginHost& host, const Recording& recording)
    : host_(host),
      blockSize_(host.blockSize()),
      inputCount_(host.effect()->numInputs),
      outputCount_(host.effect()->numOutputs) {
    // The inputs stay at the zeros they are made with: play() clears the outputs alone.
    makeBuffers(inputs_, inputPointers_, inputCount_, blockSize_);
    makeBuffers(outputs_, outputPointers_, outputCount_, blockSize_);
    if (!recording.path.empty()) {
        mix_ = std::make_unique<OutputMix>(outputCount_, recording.channels, blockSize_);
        recordChannels_ = mix_->channels();
        wave_ = std::make_unique<WaveWriter>(recording.path, recordChannels_,
                                             static_cast<uint32_t>(std::lround(host.sampleRate())), recording.format);
        // Room for four blocks at least: 44100 Hz with blocks of 512 gives 176400 frames, but 1000
        // Hz with blocks of 65536 gives 262144, not 4000.
        const auto frames = static_cast<size_t>(std::max<double>(kRingSeconds * host.sampleRate(), 4.0 * blockSize_));
        ring_.assign(static_cast<size_t>(recordChannels_), std::vector<float>(frames));
        writer_ = std::thread([this] {
            while (writing_.load()) {
                std::this_thread::sleep_for(kWritePeriod);
                writeRecorded();
            }
            // One more pass for what came after the loop's last one; the audio thread has been
            // joined by then, so nothing follows it.
            writeRecorded();
        });
    }
    host_.setRealtime(true);
    host_.resume();
    audio_ = std::thread([this] { play(); });
}

LiveAudio::~LiveAudio() { stop(); }

void LiveAudio::finish() {
    stop();
    if (!wave_) return;
    if (!writeError_.empty()) throw HostError(writeError_);
    wave_->finish();
}

// Runs twice when finish() comes before the destructor; joinable() makes the second call skip the
// joins.
void LiveAudio::stop() {
    playing_.store(false);
    if (audio_.joinable()) audio_.join();
    writing_.store(false);
    if (writer_.joinable()) writer_.join();
    host_.setRealtime(false);
}

void LiveAudio::play() {
    const AEffect* effect = host_.effect();
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(blockSize_) / host_.sampleRate()));
    auto due = Clock::now();
    while (playing_.load(std::memory_order_relaxed)) {
        for (auto& buffer : outputs_) std::fill(buffer.begin(), buffer.end(), 0.0f);
        // Buffers for more channels than the plug-in had at the start cannot be made here;
        // such blocks stay silent.
        if (effect->numInputs <= inputCount_ && effect->numOutputs <= outputCount_)
            host_.processBlock(inputPointers_.data(), outputPointers_.data(), blockSize_);
        if (wave_) record(mix_->mix(outputPointers_.data(), blockSize_), blockSize_);
        played_.fetch_add(blockSize_, std::memory_order_relaxed);

        due += blockTime;
        const auto now = Clock::now();
        // A smaller lag is caught up, since sleeping until a past time returns at once: 200 ms
        // behind with blocks of 11.6 ms, about 17 blocks follow without a pause.
        if (now - due > kMaxLag) due = now;
        std::this_thread::sleep_until(due);
    }
}

void LiveAudio::record(const float* const* outputs, int32_t frames) {
    const uint64_t size = ring_[0].size();
    const uint64_t written = ringWritten_.load(std::memory_order_relaxed);
    // Written less read is the fill. With 176400 frames of room, 176000 unread and a block of 512,
    // the sum is 176512 and the whole block is dropped. The acquire pairs with the writer's
    // release, so slots are reused after they have been read.
    if (written + static_cast<uint64_t>(frames) - ringRead_.load(std::memory_order_acquire) > size) {
        dropped_.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    for (int c = 0; c < recordChannels_; ++c)
        for (int32_t i = 0; i < frames; ++i) ring_[static_cast<size_t>(c)][(written + static_cast<uint64_t>(i)) % size] = outputs[c][i];
    // Published after the samples: a writer that sees the new count sees them too.
    ringWritten_.store(written + static_cast<uint64_t>(frames), std::memory_order_release);
}

void LiveAudio::writeRecorded() {
    // After a failed write the ring is no longer drained; it fills and later blocks count as
    // dropped, while finish() throws the error kept here.
    if (!writeError_.empty()) return;
    const uint64_t size = ring_[0].size();
    const uint64_t read = ringRead_.load(std::memory_order_relaxed);
    const uint64_t written = ringWritten_.load(std::memory_order_acquire);
    std::vector<const float*> channels(static_cast<size_t>(recordChannels_));
    try {
        for (uint64_t at = read; at < written;) {
            const uint64_t offset = at % size;
            // A run stops at the ring's end: with size 176400, read 176000 and written 176900, it
            // writes 400 frames from offset 176000, then 500 from offset 0.
            const auto frames = static_cast<int32_t>(std::min(written - at, size - offset));
            for (size_t c = 0; c < channels.size(); ++c) channels[c] = ring_[c].data() + offset;
            wave_->write(channels.data(), frames);
            at += static_cast<uint64_t>(frames);
        }
    } catch (const HostError& error) {
        writeError_ = error.what();
    }
    ringRead_.store(written, std::memory_order_release);
}

}  // namespace vsthost
