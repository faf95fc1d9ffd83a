#pragma once
// The contents of an undo file: the sample as one tagged sample chunk, the layout the
// instrument streams use for samples (tag 2: the 88-byte header; a wave-data chunk, tag 5,
// with the frames of each present channel array; one zone chunk, tag 4, per zone in list
// order; each chunk followed by a zero terminator, lengths counted from the length field).
//
// Reading takes the whole image apart before anything of the sample changes: a short,
// cut or inconsistent image is refused and the sample keeps what it holds.
#include "foundation/varray.h"
#include "instruments/sample_header.h"
#include "instruments/wave_zone_record.h"

#include <memory>
#include <vector>

class vSample;
class xFile;

struct vUndoImage {
    vSampleHeader header;
    // Null when the image holds no wave data for the channel.
    std::unique_ptr<vArray<float>> left;
    std::unique_ptr<vArray<float>> right;
    std::vector<vWaveZoneRecord> zones;
};

// Writes the sample from the file's start; false when a write failed or the sample is
// too large for the stream's 32-bit lengths.
bool WriteUndoImage(const vSample& sample, xFile& file);

// Reads an image from the file's start over a copy of the current header (fields a short
// stored header lacks keep their values). false for a file shorter than 8 bytes or an
// image that is cut or does not add up.
bool ReadUndoImage(xFile& file, const vSampleHeader& current, int32_t guardCount, vUndoImage& image);
