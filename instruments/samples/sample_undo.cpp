// vSample's undo records: MakeUndo keeps the sample in a temporary file as one sample
// chunk, and what its frames are of its wave file beside it; Undo reads the newest back,
// newest first, the frames with what they were of the file.
#include "foundation/ownership.h"
#include "sample.h"
#include "sample_reads.h"
#include "undo_record.h"

#include <cstring>
#include <memory>
#include <mutex>

bool vSample::MakeUndo(const AnsiString& description, const void* context) {
    auto record = std::make_unique<vUndoRec>(context, description);
    if (!record->CreateFile() || SaveToFile(*record) != 1) return false;
    {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        record->source = fileRead.frames;
    }
    if (!undoList) undoList = new FOBJLIST<vUndoRec>();
    undoList->Append(record.release());
    return true;
}

bool vSample::Undo(void* context) {
    if (!undoList || undoList->GetCount() == 0) return false;
    vUndoRec* record = undoList->tail->item;
    if (context) std::memcpy(context, record->context, vUndoRec::kContextSize);
    const bool readable = ReadUndoRecord(*record, record->source) == 1;
    // The node owns the record, whose destruction closes and deletes its file.
    undoList->SetCursor(undoList->tail);
    undoList->DeleteCurrent(true);
    if (undoList->GetCount() == 0) VDeleteAndNull(undoList);
    return readable;
}

AnsiString vSample::GetUndoText() {
    if (!undoList || undoList->GetCount() == 0) return AnsiString();
    return undoList->tail->item->description;
}

void vSample::RemoveUndoFiles() {
    if (!undoList) return;
    for (auto* node = undoList->head; node; node = node->next)
        if (node->item) node->item->RemoveFile();
}
