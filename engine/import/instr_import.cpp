// vInstr::ImportFile: one instrument, sample or WAVE file into an instrument. What the file
// gives is read into a scratch instrument first, so a file that gives nothing leaves the
// instrument, and the voices playing it, as they were.
#include "converter/converter_api.h"
#include "converter_extensions.h"
#include "engine/library/lib_joiner.h"
#include "engine/library/regular_file.h"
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

// Moves every sample of the scratch instrument (which no voice can reach) into instr.
void MoveSamples(vInstr& scratch, vInstr& instr) {
    while (vSample* sample = TakeFromList(scratch.samples, 0)) {
        sample->owner = &instr;
        instr.AddSample(sample);
    }
    instr.IndexSamples();
}

}  // namespace

bool vInstr::ImportFile(const AnsiString& path, int32_t frameLimit) {
    const std::string ext = LowerExtension(path);
    vLibJoiner* hub = GetLibJoiner();
    vConverter* converter = hub ? hub->GetConverter() : nullptr;
    if (!converter || !IsRegularFile(path)) return false;
    vSampler* sampler = dynamic_cast<vSampler*>(owner);
    if (!sampler) sampler = hub->FirstInstance();
    if (!sampler) return false;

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
                hub->ReleaseInstr(this, sampler, true);
                MoveSamples(scratch, *this);
                if (GetName().IsEmpty()) SetName(samples[0]->GetName());
                imported = true;
            }
        }
    } else {
        writer.file.Close();
        if (scratch.LoadWave(0, path, nullptr, nullptr, frameLimit)) {
            hub->ReleaseInstr(this, sampler, true);
            MoveSamples(scratch, *this);
            if (GetName().IsEmpty()) SetName(samples[0]->GetName());
            imported = true;
        }
    }
    writer.file.Close();
    if (!imported) return false;
    const std::string name = GetName().str();
    if (name.find("Instr") != std::string::npos || name.find("Untitled") != std::string::npos)
        SetName(NameOfFile(path));
    return true;
}
