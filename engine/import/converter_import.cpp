// Import through the converter library: a whole module into the own library, the programs
// of a bank library placed by bank position and program, or the programs listed as the
// object library's group text.
#include "converter/converter_api.h"
#include "converter_extensions.h"
#include "import_size.h"
#include "engine/library/lib_joiner.h"
#include "platform/win/files/regular_file.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "platform/text/paths.h"
#include "storage/object_library/obj_lib.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kModuleExtensions[] = {"it", "xm", "s3m", "mt2", "mod"};
constexpr int32_t kDefaultSpeed = 6;
constexpr int32_t kDefaultTempo = 120;

bool IsModuleExtension(const std::string& ext) {
    return std::any_of(std::begin(kModuleExtensions), std::end(kModuleExtensions),
                       [&](const char* m) { return ext == m; });
}

// A list of at most conv::kListCapacity ids ended by conv::kListEnd.
std::vector<int32_t> ReadIds(const std::function<void(int32_t*, int32_t)>& fill) {
    int32_t ids[conv::kListCapacity];
    std::fill(std::begin(ids), std::end(ids), conv::kListEnd);
    fill(ids, conv::kListCapacity);
    std::vector<int32_t> out;
    for (int32_t id : ids) {
        if (id == conv::kListEnd) break;
        out.push_back(id);
    }
    return out;
}

struct ProgramEntry {
    std::string a;
    std::string b;
    int32_t program;
};

// Passes from the head, swapping neighbours whose later one has the smaller program, until
// a pass swaps nothing: ascending, equal programs keeping their order.
void SortByProgram(std::vector<ProgramEntry>& entries) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].program < entries[i - 1].program) {
                std::swap(entries[i], entries[i - 1]);
                swapped = true;
            }
    }
}

// The programs of a bank that ImportModule refused: the first with its reason, and how many
// more.
class ProgramRefusals {
public:
    void Add(int32_t bank, int32_t program, const std::string& why) {
        if (count++ == 0) first = "bank " + std::to_string(bank) + " program " + std::to_string(program) + ": " + why;
    }
    std::string Text() const {
        if (count <= 1) return first;
        return first + " (and " + std::to_string(count - 1) + " more program" + (count > 2 ? "s" : "") + ")";
    }

private:
    std::string first;
    int32_t count = 0;
};

std::string Terminated(char (&buffer)[conv::kNameCapacity]) {
    buffer[conv::kNameCapacity - 1] = '\0';
    return buffer;
}


}  // namespace

bool vSampler::ImportFile(const AnsiString& path, int32_t /*flag*/, AnsiString* listText, std::string* refusal) {
    // The converter opens what it is given: a pipe or a device would hold the thread there.
    if (KindOfPath(path.str()) == PathKind::Other) return false;
    const std::string ext = LowerExtension(path);
    vLibJoiner* hub = GetLibJoiner();
    vConverter* converter = hub ? hub->GetConverter() : nullptr;
    if (!converter || !ConverterLists(*converter, conv::kLibrary, ext)) return false;
    converter->SetKind(conv::kLibrary);
    const uint8_t kind = converter->OpenFile(ext.c_str(), winpath::ForOpening(path.str()).c_str());
    if (kind == conv::kFailure) return false;

    if (IsModuleExtension(ext) && !listText) {
        if (!ImportModule(converter, -1, -1, nullptr, refusal)) return false;
    } else if (kind == conv::kLibrary) {
        std::string text;
        ProgramRefusals refused;
        const std::vector<int32_t> banks = ReadIds([&](int32_t* ids, int32_t n) { converter->GetBanks(ids, n); });
        for (size_t pos = 0; pos < banks.size(); ++pos) {
            if (listText) text += "<GRP name=\"Bank" + std::to_string(pos + 1) + "\">\n";
            const std::vector<int32_t> programs =
                ReadIds([&](int32_t* ids, int32_t n) { converter->GetPrograms(banks[pos], ids, n); });
            std::vector<ProgramEntry> entries;
            for (int32_t program : programs) {
                if (listText) {
                    char a[conv::kNameCapacity] = {};
                    char b[conv::kNameCapacity] = {};
                    if (converter->GetProgramNames(banks[pos], program, a, b, conv::kNameCapacity))
                        entries.push_back({Terminated(a), Terminated(b), program});
                } else if (converter->SelectProgram(banks[pos], program)) {
                    std::string why;
                    if (!ImportModule(converter, static_cast<int32_t>(pos), program, nullptr, &why))
                        refused.Add(banks[pos], program, why);
                }
            }
            if (!listText) continue;
            SortByProgram(entries);
            for (const ProgramEntry& e : entries)
                text += vObjLib::FittedEntryField(e.a, true) + "*" + vObjLib::FittedEntryField(e.b, false) + "*" +
                        path.str() + "," + std::to_string(banks[pos]) + "," + std::to_string(e.program) + "***1\n";
            text += "</GRP>\n";
        }
        if (listText) *listText = AnsiString(text);
        if (refusal) *refusal = refused.Text();
    }
    return true;
}

bool vSampler::ImportModule(vConverter* converter, int32_t bank, int32_t program, vInstr* target,
                            std::string* refusal) {
    vConvModule* module = converter ? converter->GetModule() : nullptr;
    if (!module) return false;
    const bool whole = bank == -1 && program == -1;
    const int32_t samples = module->GetCount(5);
    const int32_t instruments = module->GetCount(4);

    // What the call imports, each at its place: the instruments (all of them, or the one of
    // the program), else the samples.
    struct Import {
        vConvInstrument* instrument;
        vConvSample* sample;
        int32_t bank, program;
    };
    std::vector<Import> imports;
    if (instruments != 0) {
        int32_t first = 0, end = instruments;
        if (program != -1 && instruments != 1) {
            first = program;
            end = program + 1;
        }
        for (int32_t i = first; i < end; ++i) {
            vConvInstrument* ci = module->GetInstrument(i);
            int32_t b = bank, p = program;
            if (ci && (!whole || ci->GetBankProgram(b, p))) imports.push_back({ci, nullptr, b, p});
        }
    } else {
        int32_t first = 0, end = samples;
        if (program != -1) {
            first = program;
            end = program + 1;
        }
        for (int32_t j = first; j < end; ++j) {
            vConvSample* cs = module->GetSample(j);
            int32_t b = -1, p = -1;
            if (cs && cs->GetBankProgram(b, p)) imports.push_back({nullptr, cs, b, p});
        }
    }

    // Nothing changes when the import would take more than it may.
    vImportSize size;
    for (int32_t j = 0; j < samples; ++j)
        if (vConvSample* cs = module->GetSample(j)) size.samples += ConvSampleValues(*cs);
    std::vector<const vInstr*> replaced;
    for (const Import& i : imports) {
        const bool placed = vInstrLibrary::IsValidPlace(i.bank, i.program);
        if (!target && i.bank != -1 && !placed) continue;
        size.copies += i.instrument ? ConvInstrumentValues(*i.instrument) : ConvSampleValues(*i.sample);
        if (!target && i.instrument && placed) replaced.push_back(ownLibrary->GetInstr(i.bank, i.program));
    }
    if (!whole) size.held = LibraryValues(*ownLibrary, replaced);
    if (const std::string why = size.Refusal(); !why.empty()) {
        if (refusal) *refusal = why;
        return false;
    }

    if (whole) ClearLibrary(true, true);
    int32_t moduleTempo = module->GetInt(0);
    int32_t speed = module->GetInt(1);
    if (speed < 1 || speed > 31) speed = kDefaultSpeed;
    if (moduleTempo < 32 || moduleTempo > 255) moduleTempo = kDefaultTempo;
    // The audio thread takes the tempo over; the envelopes lock to the beat it will have
    // (the row, or its whole tempo's beat when that tempo differs from the current one).
    const auto row = static_cast<float>(speed * 2500.0 / moduleTempo * 0.001);
    const auto t = static_cast<int32_t>(60.0f / row);
    const float beat = t == publishedTempo.load(std::memory_order_relaxed) ? row : 60.0f / static_cast<float>(t);
    RequestModuleTempo(row);

    vLibJoiner* hub = GetLibJoiner();
    // A new instrument is filled before the library shows it; an instrument that got no
    // sample is dropped. A place outside the bank table takes nothing.
    for (const Import& i : imports) {
        if (target) {
            if (i.instrument) ImportConvInstrument(*target, *i.instrument, beat);
            else ImportConvSample(*target, *i.sample, 0, 127);
            continue;
        }
        if (i.instrument && vInstrLibrary::IsValidPlace(i.bank, i.program)) {
            if (vInstr* old = ownLibrary->GetInstr(i.bank, i.program)) {
                if (hub) hub->ReleaseInstr(old, this, true);
                else StopInstrumentVoices(old);
            }
        }
        if (i.bank != -1 && !vInstrLibrary::IsValidPlace(i.bank, i.program)) continue;
        auto instr = std::make_unique<vInstr>(this);
        instr->GetOrCreateProfile(0, "main");
        if (i.instrument) ImportConvInstrument(*instr, *i.instrument, beat);
        else ImportConvSample(*instr, *i.sample, 0, 127);
        if (i.instrument && instr->samples.GetCount() == 0) continue;
        vInstr* added = instr.release();
        ownLibrary->AddInstr(added);
        if (i.bank != -1) ownLibrary->PlaceInstr(added, i.bank, i.program);
    }
    return true;
}
