#pragma once
// vSampleStream: the read of one library sample's wave file, piece by piece, while its notes
// play (vSampleReads drives it).
//
// Its first piece reads the start of the file into arrays of the whole length, at least as
// many frames as the sample's head (read with the listing) holds, so that voices never have
// fewer frames to play than the head gave them; when the head is the same data, those arrays
// become the sample's head at once, and each further piece makes more of them ready
// (vSampleHead::Publish): voices play up to there. When the whole file is read the arrays
// become the sample's data. A sample without a head gets the new one once its first piece is
// read. A file cut or lengthened since the head was read whose frames still are the head's is
// the same file: its arrays become the head (voices play on, and end where the file now ends,
// whenever the worker's steps come: a lengthened file's arrays take the head's place together
// with zone 0 fitted to the new length, in one step under the gate). One whose frames changed
// is read whole first and replaces the data then (its voices end). A read that fails ends the
// stream: the sample stays without its data, its voices play no further than what was
// published. Either end is kept on the sample (vSample::fileRead), with the file's stamp and
// the digest of its frames when it read whole, or why the file did not open as a wave.
//
//   open ──first piece──> head published ──pieces──> whole ──(gate)──> the sample's data
//                  ├─(no head: gate)─┤
//                  └─(longer: gate)─┘
//
// Threads: one thread at a time holds a stream's claim and does its file work with no lock
// held (ReadClaimed). Publishing (Release) runs under the reads' own lock, which every
// Cancel takes, so nothing is written into a head that is going; what changes the sample's
// fields (GateStep) runs under the reads' gate as well. Nothing here waits for an audio call
// except the replacing of a changed file's data.
#include "foundation/varray.h"
#include "instruments/samples/sample_digest.h"
#include "instruments/waves/wave_file_stamp.h"
#include "instruments/waves/wave_frames_reader.h"
#include "platform/vcl/core/ansi_string.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class vSample;
struct vSampleHead;

class vSampleStream {
public:
    // What a step under the gate left to do.
    enum class vGateOutcome {
        kGoesOn,   // more pieces to read
        kOver,     // the stream has ended: it goes
        kReplace,  // the whole changed file must replace the data (ReplaceData), then it goes
    };

    // With the gate held: the sample's head tells how far the first piece reads.
    vSampleStream(vSample& sample, AnsiString path);
    ~vSampleStream();
    vSampleStream(const vSampleStream&) = delete;
    vSampleStream& operator=(const vSampleStream&) = delete;

    // Whether the next step is file work a thread may claim.
    bool Claimable() const { return !claimed && !cancelled && (stage == kOpen || stage == kPieces); }
    // Whether the next step changes the sample's fields (GateStep).
    bool NeedsGate() const {
        return !claimed && !cancelled && (stage == kHeadless || stage == kRefit || stage == kWhole || stage == kFailed);
    }
    // The seconds of sound read so far: the reader serves the least read stream first.
    double SecondsRead() const;
    // The file became shorter while it was read: the data ends where the file did.
    bool EndedEarly() const { return reader.EndedEarly(); }
    // The system's error number when the file did not open or a read of it failed, else 0.
    int Error() const { return reader.Error() != 0 ? reader.Error() : std::max(openFailure, 0); }

    // The claimant (claimed set under the reads' lock), with no lock held: the next piece.
    void ReadClaimed();
    // Under the reads' lock, after ReadClaimed: the claim ends and what was read becomes
    // ready for the voices.
    void Release();
    // Under the reads' lock and the gate, when NeedsGate: publishes the first head of a
    // sample without one or of a file of another length now, or ends the stream.
    vGateOutcome GateStep();
    // After kReplace, with the gate held and the stream out of the reads: the whole data of
    // a file that changed since its head was read replaces the sample's (its voices end).
    void ReplaceData();
    // Under the reads' lock, with no claim under way: the sample may go; nothing more is
    // written into it or its head.
    void Cancel() { cancelled = true; }

    vSample* const sample;
    bool claimed = false;
    bool cancelled = false;

private:
    enum Stage { kOpen, kFirst, kHeadless, kRefit, kPieces, kWhole, kFailed, kDone };

    void ReadFirst();
    void ReadPiece();
    // Whether the file's frames are the sample's present head's, as far as both reach.
    bool SameAsHead(const vSampleHead& head) const;
    // The first piece is read: publish the arrays as the head, or go on privately.
    void TakeFirst();
    // The data ends after `frames` frames: the arrays keep their buffers and that length.
    void EndAt(int32_t frames, vArray<float>* left, vArray<float>* right);
    // What the frames read are of the file (kFile, kEndedEarly or kTorn), once all are read.
    vFramesSource Source() const;
    // With the gate, once the data is the sample's: what the read tells of the file
    // (vSample::fileRead).
    void TellSample();

    Stage stage = kOpen;
    const AnsiString path;
    vWaveFramesReader reader;
    // The arrays of the whole length before they are published, and the head they are
    // once published (the sample's).
    std::unique_ptr<vSampleHead> made;
    vSampleHead* head = nullptr;
    // Each piece after the first, read while the arrays are published (a private read goes
    // straight into them).
    std::vector<float> leftPiece, rightPiece;
    int32_t pieceStart = 0;
    int32_t pieceFrames = 0;
    const int32_t firstFrames;  // the first piece's frames: a piece, or the head's frames
    int openFailure = 0;        // why the file did not open (vWaveFramesReader::OpenFailure)
    int32_t dataEnd = 0;  // the frames the data will have
    // The stored length zone 0 was fitted to: the listing's, until the head of a file of
    // another length now takes its place.
    int32_t listedLength = 0;
    // The file's stamp before it was opened and once its last piece was read: the data is the
    // file's content only where the two agree. The digest of the frames read.
    vFileStamp opened, ended;
    vFramesDigest readDigest;
};
