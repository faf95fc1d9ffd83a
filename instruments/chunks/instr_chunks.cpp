// vInstr in the chunk stream. The instrument chunk (tag 1):
//
//   u16 1, u32 length, the 212-byte header,
//   one profile chunk (tag 3) per profile in list order, each with its terminator,
//   with samples: one sample chunk (tag 2) per sample in list order, each with its terminator,
//   u16 0
#include "chunk_stream.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_owner.h"
#include "instruments/model/instr_profile.h"
#include "instruments/live_edit/published_table.h"
#include "instruments/samples/sample_reads.h"
#include "storage/files/replace_file.h"

#include <memory>
#include <vector>

namespace {

vSample& ItselfStored(vSample& sample) { return sample; }

// The instrument chunk, with each sample as `stored` gives it (none without it).
void WriteInstrChunk(vInstr& instr, vChunkWriter<xFile>& out, const vInstr::vStoredSample& stored) {
    out.BeginChunk(chunk_tag::kInstrument);
    out.PutRecord(instr.header);
    for (int32_t i = 0; i < instr.profiles.GetCount(); ++i) instr.profiles[i]->SaveTo(out);
    if (stored)
        for (int32_t i = 0; i < instr.samples.GetCount(); ++i) stored(*instr.samples[i]).SaveTo(out);
    out.EndChunk();
    out.Terminator();
}

}  // namespace

int32_t vInstr::SaveTo(vChunkWriter<xFile>& out, bool withSamples) {
    WriteInstrChunk(*this, out, withSamples ? vStoredSample(ItselfStored) : vStoredSample());
    return 1;
}

int32_t vInstr::SaveToFile(xFile& file, bool withSamples) {
    return SaveToFile(file, withSamples ? vStoredSample(ItselfStored) : vStoredSample());
}

int32_t vInstr::SaveToFile(xFile& file, const vStoredSample& stored) {
    const bool saved = ReplaceFileContent(file, [&](xFile& to) {
        vChunkWriter<xFile> out(to);
        WriteInstrChunk(*this, out, stored);
        return out.ok();
    });
    return saved ? 1 : 0;
}

int32_t vInstr::LoadFrom(vObjReader& in) {
    // Everything is read into objects of its own before the instrument changes. They
    // have no owner yet, so reading them touches no voice.
    vInstrHeader read = header;
    if (!ReadRecord(in, read)) return 0;
    read.KeepInRange();
    std::vector<std::unique_ptr<vProf>> readProfiles;
    std::vector<std::unique_ptr<vSample>> readSamples;
    for (bool more = true; more;) {
        uint16_t tag = 0;
        uint32_t length = 0;
        if (!in.U16(tag)) return 0;
        switch (tag) {
            case chunk_tag::kEnd:
                more = false;
                break;
            case chunk_tag::kProfile:
                readProfiles.push_back(std::make_unique<vProf>(this));
                if (!in.U32(length) || !readProfiles.back()->LoadFrom(in)) return 0;
                break;
            case chunk_tag::kSample:
                readSamples.push_back(std::make_unique<vSample>());
                if (!in.U32(length) || !readSamples.back()->LoadFrom(in, vFramesSource::kUsers)) return 0;
                break;
            default:
                return 0;
        }
    }

    PublishTable<vSample>(sampleTable, {});
    PublishTable<vProf>(profileTable, {});
    StopVoices();
    {
        // The reader of delayed sample data looks through a sample to its instrument.
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        for (int32_t i = 0; i < samples.GetCount(); ++i) samples[i]->owner = nullptr;
        samples.DeleteAll();
    }
    profiles.DeleteAll();
    header = read;
    for (auto& profile : readProfiles) profiles.Add(profile.release());
    for (auto& sample : readSamples) {
        sample->owner = this;
        samples.Add(sample.release());
    }
    UpdateTables();
    return 1;
}

int32_t vInstr::LoadFromFile(xFile& file) {
    if (!OpenStream(file, chunk_tag::kInstrument)) return 0;
    vObjReader in(file);
    return LoadFrom(in);
}
