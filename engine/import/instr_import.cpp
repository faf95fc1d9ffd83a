// vInstr::ImportFile: one instrument, sample or WAVE file into an instrument. What the file
// gives is read into a scratch instrument first, so a file that gives nothing leaves the
// instrument, and the voices playing it, as they were. The editor's own sample files are
// read without the converter; every other file needs it.
#include "converter/converter_api.h"
#include "converter_extensions.h"
#include "sample_file.h"
#include "engine/library/lib_joiner.h"
#include "platform/win/files/regular_file.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/list_take.h"
#include "storage/files/dfile.h"
#include "storage/files/writers.h"

#include <memory>
#include <string>

namespace {

constexpr int32_t kNameLength = vInstrHeader::kNameLength;

// The file name without folder and extension, at most 32 characters; "Untitled" for none.
AnsiString NameOfFile(const AnsiString& path) {
    std::string name = path.str();
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    if (name.size() > kNameLength) name.resize(kNameLength);
    return AnsiString(name.empty() ? "Untitled" : name);
}

// Empties instr in every instance and moves every sample of the scratch instrument (which no
// voice can reach) into it; an instr without a name takes the first sample's.
void TakeSamples(vInstr& scratch, vInstr& instr, vLibJoiner& hub, vSampler& sampler) {
    hub.ReleaseInstr(&instr, &sampler, true);
    while (vSample* sample = TakeFromList(scratch.samples, 0)) {
        sample->owner = &instr;
        instr.AddSample(sample);
    }
    instr.IndexSamples();
    if (instr.GetName().IsEmpty()) instr.SetName(instr.samples[0]->GetName());
}

// A name holding "Instr" or "Untitled" gives way to the file's.
void RenameAfterFile(vInstr& instr, const AnsiString& path) {
    const std::string name = instr.GetName().str();
    if (name.find("Instr") != std::string::npos || name.find("Untitled") != std::string::npos)
        instr.SetName(NameOfFile(path));
}

}  // namespace

bool vInstr::ImportFile(const AnsiString& path, int32_t frameLimit) {
    const std::string ext = LowerExtension(path);
    vLibJoiner* hub = GetLibJoiner();
    if (!hub || !IsRegularFile(path.str())) return false;
    vSampler* sampler = dynamic_cast<vSampler*>(owner);
    if (!sampler) sampler = hub->FirstInstance();
    if (!sampler) return false;
    if (IsSampleFileName(path)) {
        vInstr scratch(owner);
        if (!LoadSampleFile(scratch, 0, path, nullptr)) return false;
        TakeSamples(scratch, *this, *hub, *sampler);
        RenameAfterFile(*this, path);
        return true;
    }
    vConverter* converter = hub->GetConverter();
    if (!converter) return false;

    const int32_t kind = ConverterLists(*converter, conv::kInstrument, ext) ? conv::kInstrument
                         : ConverterLists(*converter, conv::kSample, ext)   ? conv::kSample
                                                                   : 0;
    vDWriter<dFile> writer;
    if (writer.file.Assign(path) != 0) return false;
    converter->SetKind(kind);
    const uint8_t answer = converter->OpenStream(ext.c_str(), &writer);

    vInstr scratch(owner);
    scratch.GetOrCreateProfile(0, "main");
    bool imported = false;
    if (answer == conv::kInstrument) {
        if (vConvInstrument* ci = converter->GetInstrument()) {
            // The engine's beat as the audio thread last set it.
            const float beat = sampler->tempoBeatSeconds.load(std::memory_order_relaxed);
            sampler->ImportConvInstrument(scratch, *ci, beat);
            if (scratch.samples.GetCount() > 0) {
                hub->ReleaseInstr(this, sampler, true);
                sampler->ImportConvInstrument(*this, *ci, beat);
                imported = true;
            }
        }
    } else if (answer == conv::kSample) {
        if (vConvSample* cs = converter->GetSample()) {
            sampler->ImportConvSample(scratch, *cs, 0, 127);
            if (scratch.samples.GetCount() > 0) {
                TakeSamples(scratch, *this, *hub, *sampler);
                imported = true;
            }
        }
    } else {
        writer.file.Close();
        if (scratch.LoadWave(0, path, nullptr, nullptr, frameLimit)) {
            TakeSamples(scratch, *this, *hub, *sampler);
            imported = true;
        }
    }
    writer.file.Close();
    if (!imported) return false;
    RenameAfterFile(*this, path);
    return true;
}

