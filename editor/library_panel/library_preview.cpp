// The list browser's entries seen from the main form: the entry selected is previewed in the
// instance's preview instrument at idle, and an entry that names an instrument of a bank file
// is copied out of that file through the converter.
#include <algorithm>
#include <charconv>
#include <string>

#include "converter/converter_api.h"
#include "editor/item_files/library_reference.h"
#include "editor/lists/list_texts.h"
#include "editor/main_form/main_form.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "instruments/live_edit/audio_readers.h"
#include "instruments/model/instr.h"
#include "platform/text/paths.h"
#include "platform/vcl/core/wide_string.h"
#include "storage/files/dfile.h"
#include "storage/files/file_system.h"

namespace {

// Frames of a previewed wave read at most.
constexpr int32_t kPreviewFrames = 0x40000;

bool ParseBank(const AnsiString& text, int32_t& bank) {
    const std::string digits = text.str();
    if (digits.empty()) return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bank);
    return error == std::errc() && end == digits.data() + digits.size();
}

// No note finds the preview instrument while it is rewritten, and the note-ons under way
// are over once this is made.
class PreviewLoading {
public:
    explicit PreviewLoading(vSampler& sampler) : sampler_(sampler) {
        sampler_.previewLoading.store(true, std::memory_order_seq_cst);
        vAudioReaders::WaitForAudioCalls();
    }
    ~PreviewLoading() { sampler_.previewLoading.store(false, std::memory_order_release); }
    PreviewLoading(const PreviewLoading&) = delete;
    PreviewLoading& operator=(const PreviewLoading&) = delete;

private:
    vSampler& sampler_;
};

// Whether the converter's bank extensions (a list of at most 512 bytes, separated by ",")
// hold the extension, given without its dot.
bool ConverterOpensBanks(vConverter& converter, const std::string& extension) {
    char list[conv::kExtensionsCapacity] = {};
    converter.SetKind(conv::kLibrary);
    converter.GetExtensions(list, conv::kExtensionsCapacity);
    list[conv::kExtensionsCapacity - 1] = '\0';
    const std::string text = list;
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        if (!extension.empty() && text.compare(from, comma - from, extension) == 0) return true;
        from = comma + 1;
    }
    return false;
}

}  // namespace

bool TfrmMain::LoadLibraryItem(const AnsiString& file, const AnsiString& bank, vInstr* target, int index) {
    vLibJoiner* hub = GetLibJoiner();
    if (!target || !hub || !Sampler) return false;
    hub->ReleaseInstr(target, Sampler, true);
    vConverter* converter = hub->GetConverter();
    if (!converter) return false;
    const std::string dotted = LowerExtension(file).str();
    const std::string extension = dotted.empty() ? dotted : dotted.substr(1);
    if (!ConverterOpensBanks(*converter, extension)) return false;
    const uint8_t kind = converter->OpenFile(extension.c_str(), winpath::ForOpening(file.str()).c_str());
    int32_t bankId = 0;
    if (kind != conv::kLibrary || !ParseBank(bank, bankId) || !converter->SelectProgram(bankId, index)) return false;
    Sampler->ImportModule(converter, bankId, index, target);
    // Only an instrument that arrived counts: a selection that copied nothing fails.
    return target->samples.GetCount() > 0;
}

void TfrmMain::ObjLibItemSelected(TfrmObjLib*, vObjGroup* group, vLibObjRec* entered, vLibObjRec*) {
    PendingLibItem = entered;
    PendingLibGroup = group;
    // A row without an entry previews nothing: what the last entry loaded goes now.
    if (!entered) PreviewLibItem(group, nullptr);
}

void TfrmMain::PreviewLibItem(vObjGroup* group, vLibObjRec* entry) {
    const bool wasLoaded = PreviewLoaded;
    PreviewLoaded = false;
    vLibJoiner* hub = GetLibJoiner();
    if (!Sampler || !Sampler->previewInstr || !hub) return;
    vInstr* preview = Sampler->previewInstr.get();
    if (!entry) {
        if (!wasLoaded) return;
        PreviewLoading loading(*Sampler);
        hub->ReleaseInstr(preview, Sampler, true);
        return;
    }
    vLibraryReference reference;
    const bool isReference = ParseLibraryReference(entry->Path, true, reference);
    const AnsiString file = group ? group->ResolvePath(entry->Path) : entry->Path;
    const AnsiString extension = isReference ? AnsiString() : LowerExtension(file);

    PreviewLoading loading(*Sampler);
    if (extension == ".qdi") {
        hub->ReleaseInstr(preview, Sampler, true);
        dFile stream;
        if (FileExistsW(WideString(file)) && stream.Assign(file) == 0) preview->LoadFromFile(stream);
        PreviewLoaded = true;
    } else if (isReference) {
        PreviewLoaded = LoadLibraryItem(reference.file, reference.bank, preview, reference.index);
        if (!PreviewLoaded) hub->ReleaseInstr(preview, Sampler, true);
    } else if (group) {
        PreviewLoaded = preview->ImportFile(file, kPreviewFrames);
        if (!PreviewLoaded) hub->ReleaseInstr(preview, Sampler, true);
    }
}

bool TfrmMain::IsPreviewFocused() const {
    return PreviewLoaded && ObjLib && ObjLib->Visible() && ObjLib->sgOList->Focused();
}
