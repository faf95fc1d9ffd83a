#include "sample_stream.h"

#include "sample.h"
#include "sample_digest.h"
#include "sample_head.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/waves/wave_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr int32_t g = vSample::kGuardCount;

// The trailing guard of a channel's whole array, once its last frames are final.
void MirrorEnd(float* d, int64_t count) {
    const int64_t last = count - g - 1;
    for (int64_t k = 1; k <= g; ++k) d[last + k] = d[last - k];
}

// The leading guard, once the first frames are final.
void MirrorStart(float* d) {
    for (int64_t k = 1; k <= g; ++k) d[g - k] = d[g + k];
}

// The frames a first piece reads: a piece, or as many as the sample's present head holds
// ready, so that the arrays taking its place hold at least its frames.
int32_t FirstPieceFrames(const vSample& sample) {
    int64_t frames = 0;
    if (const vSampleHead* present = sample.head)
        frames = std::min<int64_t>(present->Ready(), present->storedLength - g) - g;
    return static_cast<int32_t>(std::max<int64_t>(vWaveFramesReader::kPieceFrames, frames));
}

bool SameElements(const float* a, const float* b, int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

}  // namespace

vSampleStream::vSampleStream(vSample& target, AnsiString file)
    : sample(&target), path(std::move(file)), firstFrames(FirstPieceFrames(target)) {}

vSampleStream::~vSampleStream() = default;

double vSampleStream::SecondsRead() const {
    return reader.Rate() > 0 ? static_cast<double>(reader.Position()) / reader.Rate() : 0.0;
}

void vSampleStream::ReadClaimed() {
    try {
        if (stage == kOpen) ReadFirst();
        else ReadPiece();
    } catch (const std::bad_alloc&) {
        // No memory for the arrays: the sample stays as it was; a later note asks again.
        made.reset();
        stage = kFailed;
    }
    if (stage != kFailed && (reader.Position() >= dataEnd || reader.EndedEarly())) ended = vFileStamp::Of(path);
}

void vSampleStream::ReadFirst() {
    opened = vFileStamp::Of(path);
    if (!reader.Open(path) || reader.Frames() <= 0) {
        openFailure = reader.OpenFailure() != 0 ? reader.OpenFailure() : vWaveFramesReader::kEmptyFile;
        stage = kFailed;
        return;
    }
    dataEnd = reader.Frames();
    // Pages of the arrays are had as the pieces fill them.
    auto left = std::make_unique<vArray<float>>();
    left->ResizeForOverwrite(dataEnd + 2 * g);
    std::unique_ptr<vArray<float>> right;
    if (reader.Channels() > 1) {
        right = std::make_unique<vArray<float>>();
        right->ResizeForOverwrite(dataEnd + 2 * g);
    }
    const int32_t first = reader.Read(left->data + g, right ? right->data + g : nullptr, firstFrames);
    if (reader.Error() != 0) {
        stage = kFailed;
        return;
    }
    if (reader.EndedEarly()) {
        if (first <= 0) {
            stage = kFailed;
            return;
        }
        EndAt(first, left.get(), right.get());
    }
    int64_t ready = g + first;
    for (vArray<float>* array : {left.get(), right.get()}) {
        if (!array) continue;
        if (first == dataEnd) {
            vSample::PrepareArray(array->data, array->count, g);
        } else {
            vSample::MakePlayableRun(array->data + g, first);
            MirrorStart(array->data);
        }
    }
    if (first == dataEnd) ready = left->count;
    readDigest.Add(left->data + g, right ? right->data + g : nullptr, first);
    const int32_t stored = left->count;
    made = std::make_unique<vSampleHead>(std::move(left), std::move(right), ready, stored);
    stage = kFirst;
}

void vSampleStream::EndAt(int32_t frames, vArray<float>* left, vArray<float>* right) {
    dataEnd = frames;
    // The buffers stay where they are: a published head's voices read them.
    for (vArray<float>* array : {left, right})
        if (array) array->Delete(frames + 2 * g, -1);
}

void vSampleStream::ReadPiece() {
    const int32_t frames = std::min(vWaveFramesReader::kPieceFrames, dataEnd - reader.Position());
    pieceStart = reader.Position();
    float* left = nullptr;
    float* right = nullptr;
    if (head) {
        leftPiece.resize(static_cast<size_t>(frames));
        if (reader.Channels() > 1) rightPiece.resize(static_cast<size_t>(frames));
        left = leftPiece.data();
        right = rightPiece.empty() ? nullptr : rightPiece.data();
    } else {
        // A private read: straight into the arrays.
        left = made->left->data + g + pieceStart;
        right = made->right ? made->right->data + g + pieceStart : nullptr;
    }
    pieceFrames = reader.Read(left, right, frames);
    vSample::MakePlayableRun(left, pieceFrames);
    if (right) vSample::MakePlayableRun(right, pieceFrames);
    readDigest.Add(left, right, pieceFrames);
    // A read that failed gives the sample nothing more: it stays without its data, and voices
    // on its head play no further than what was published.
    if (reader.Error() != 0) stage = kFailed;
}

void vSampleStream::Release() {
    claimed = false;
    if (cancelled || stage == kFailed) return;
    if (stage == kFirst) {
        TakeFirst();
        return;
    }
    vSampleHead* const target = head ? head : made.get();
    if (head) {
        const size_t bytes = static_cast<size_t>(pieceFrames) * sizeof(float);
        std::memcpy(head->left->data + g + pieceStart, leftPiece.data(), bytes);
        if (head->right) std::memcpy(head->right->data + g + pieceStart, rightPiece.data(), bytes);
    }
    // A file that became shorter ends the data where it ended: the frames past it were
    // never there.
    if (reader.EndedEarly()) EndAt(reader.Position(), target->left.get(), target->right.get());
    const bool whole = reader.Position() >= dataEnd;
    if (whole) {
        for (vArray<float>* array : {target->left.get(), target->right.get()})
            if (array) MirrorEnd(array->data, array->count);
    }
    // Voices on a published head read up to the frames read: never the guard of data that
    // ended early, which they reach from the sample's data once it is the sample's.
    target->Publish(whole && !reader.EndedEarly() ? target->storedLength : g + reader.Position());
    if (whole) stage = kWhole;
}

bool vSampleStream::SameAsHead(const vSampleHead& present) const {
    if (!present.rightData != !made->rightData || ReadWhole(sample->header.rate) != reader.Rate()) return false;
    // The frames both hold, as far as both are final: a file cut or lengthened after them
    // still holds the head.
    const int64_t frames = std::min(present.storedLength, made->storedLength) - g;
    const int64_t end = std::min({present.Ready(), made->Ready(), frames});
    return SameElements(present.leftData, made->leftData, g, end) &&
           (!made->rightData || SameElements(present.rightData, made->rightData, g, end));
}

void vSampleStream::TakeFirst() {
    const bool whole = made->Ready() == made->storedLength;
    const vSampleHead* present = sample->head;
    if (!present) {
        // A sample without a head: its header and zone 0 come with the first head (GateStep).
        stage = kHeadless;
        return;
    }
    listedLength = present->storedLength;
    if (SameAsHead(*present)) {
        // Longer now: zone 0 is fitted to the new length as the arrays take the head's place
        // (GateStep). Voices on the head wait or hold at its end meanwhile, short of the listed
        // end, which would end them.
        if (made->storedLength > present->storedLength) {
            stage = kRefit;
            return;
        }
        // Shorter now, the arrays end where the file does: voices on the head play on and end
        // there. Until the gate step fits zone 0 to that length, they play no further than the
        // frames: they reach the end from the sample's data, with its zone.
        if (made->storedLength < present->storedLength) made->Publish(std::min<int64_t>(made->Ready(), g + dataEnd));
        head = made.get();
        sample->SwapHead(std::move(made));
    }
    // Otherwise the file changed since its head was read: read whole, it replaces the data.
    stage = whole ? kWhole : kPieces;
}

vSampleStream::vGateOutcome vSampleStream::GateStep() {
    switch (stage) {
        case kHeadless:
            if (!sample->IsDelayed() || sample->head) return vGateOutcome::kOver;
            {
                vWaveImage image;
                TakeWaveHeader(reader, image);
                ApplyWaveImageHeader(*sample, image);
            }
            sample->EnsureZoneZero(made->storedLength, g);
            head = made.get();
            sample->SetHead(std::move(made));
            stage = head->Ready() == head->storedLength ? kWhole : kPieces;
            return vGateOutcome::kGoesOn;
        case kRefit:
            // The data may have come another way meanwhile: that data stays.
            if (!sample->IsDelayed()) return vGateOutcome::kOver;
            // Zone 0 first: a voice that finds the new head finds the zone fitted to it.
            sample->RefitZoneZero(listedLength, made->storedLength, g);
            listedLength = made->storedLength;
            head = made.get();
            sample->SwapHead(std::move(made));
            stage = head->Ready() == head->storedLength ? kWhole : kPieces;
            return vGateOutcome::kGoesOn;
        case kWhole:
            if (!head) return sample->IsDelayed() ? vGateOutcome::kReplace : vGateOutcome::kOver;
            // The data may have come another way meanwhile: that data stays.
            if (sample->IsDelayed() && sample->head == head) {
                sample->RefitZoneZero(listedLength, head->left->count, g);
                sample->AdoptHeadData(Source());
                TellSample();
            }
            return vGateOutcome::kOver;
        default:
            // A read that failed, or a file that did not open as a wave, where no data came
            // another way meanwhile.
            if (!sample->IsDelayed()) return vGateOutcome::kOver;
            if (reader.Error() != 0)
                sample->fileRead = {.frames = vFramesSource::kFailed, .error = reader.Error(), .known = {}};
            else if (openFailure != 0)
                sample->fileRead.openFailure = openFailure;
            return vGateOutcome::kOver;
    }
}

vFramesSource vSampleStream::Source() const {
    if (reader.EndedEarly()) return vFramesSource::kEndedEarly;
    // A file written while it was read gave frames of neither content.
    return opened == ended ? vFramesSource::kFile : vFramesSource::kTorn;
}

void vSampleStream::TellSample() {
    vSample::vFileRead& told = sample->fileRead;
    told.openFailure = 0;
    // The file held the frames read from its opening to the read's end: its stamp and their
    // digest tell later whether it still does (one written over within its stamp's resolution
    // of the read's start may show the same stamp: the frames tell then).
    told.known = told.frames == vFramesSource::kFile ? vKnownFile{opened, readDigest.Value()} : vKnownFile{};
}

void vSampleStream::ReplaceData() {
    vWaveImage image;
    TakeWaveHeader(reader, image);
    image.left = std::move(made->left);
    image.right = std::move(made->right);
    if (!sample->IsDelayed()) return;
    InstallWaveImage(*sample, image, Source());
    if (sample->leftChannel) sample->RefitZoneZero(listedLength, sample->leftChannel->count, g);
    TellSample();
}
