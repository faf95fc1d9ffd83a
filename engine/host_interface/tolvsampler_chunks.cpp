// Program and bank chunks: the state a host keeps in its project. A program chunk is the
// instrument of the current program with its samples, whole (program_chunk.cpp), a bank chunk
// the bank header, the own library's instruments (unless the library lives in a folder) and the
// path block.
// Hosts may save and restore on two threads at once: each call works in a buffer of its
// own, and the one getChunk hands out is kept until the next getChunk.
#include "engine/library/lib_joiner.h"
#include "editor_link.h"
#include "host_command.h"
#include "restore_holds.h"
#include "shared_records.h"
#include "tolvsampler.h"
#include "instruments/chunks/bank_chunks.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_reads.h"

#include <string>

namespace {

vLibraryPathBlock PathBlockOf(const vSampler& sampler) {
    const std::lock_guard<std::mutex> hold(sampler.pathLock);
    return sampler.pathBlock;
}

// The host's bytes in a memory file of the call's own (the readers seek to its start).
std::unique_ptr<mFile> ChunkCopy(const void* data, VstInt32 byteSize) {
    auto file = std::make_unique<mFile>();
    file->Write(data, static_cast<uint32_t>(byteSize), 1);
    return file;
}

}  // namespace

VstInt32 vSampler::getChunk(void** data, bool isPreset) {
    auto file = std::make_unique<mFile>();
    int32_t saved = 0;
    {
        // Neither a restore nor the editor's call changes the library while it is written (a
        // call showing a box lets it in between two rounds), and no sample's data is read in or
        // unloaded meanwhile but the program's own waves, read whole for it.
        const std::lock_guard<vLibraryTurn> turn(libraryTurn);
        const std::lock_guard<vSampleReads::vGate> reads(vSampleReads::Gate());
        if (isPreset) {
            if (vInstr* instr = GetProgramInstr(curProgram)) saved = SaveProgramToFile(*instr, *file);
        } else {
            saved = SaveBankToFile(*file);
        }
    }
    // A stream the writer could not complete (one that would pass the 2 GiB the chunk
    // stream and the interface can carry) is refused whole, never handed out cut.
    if (!saved) {
        *data = nullptr;
        return 0;
    }
    const VstInt32 size = file->GetSize();
    *data = const_cast<uint8_t*>(file->stream->Memory());
    // The chunk handed out before goes: the host has had it until this call.
    const std::lock_guard<std::mutex> hold(chunkLock);
    handedChunk = std::move(file);
    return size;
}

VstInt32 vSampler::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    // Between the editor's calls, or between two rounds of a box, menu or dialog one of them
    // shows: never within what the user's answer does. One that loads waits besides while the
    // editor's close question holds restores into its libraries back, and marks them restored.
    // A program chunk loads into the active library; a bank chunk and the commands that load
    // replace the instance's own (a bank that links to another instance's library reads none
    // of that library's instruments).
    const bool loads = data && (byteSize == -1 ? vHostCommand(data).Loads() : byteSize >= 0);
    const bool intoActive = isPreset && byteSize >= 0;
    const vRestoreTurn turn(libraryTurn, loads, [this, intoActive] {
        return std::vector<vInstrLibrary*>{intoActive ? activeLibrary.load() : ownLibrary.get()};
    });
    if (byteSize == -1) return RunHostCommand(data);
    if (!data || byteSize < 0) return 0;
    // 1 when the chunk was read, 0 when it was refused, so that a host can say so.
    bool taken = false;
    if (isPreset) {
        vInstrLibrary* library = activeLibrary.load();
        vInstr* instr = GetProgramInstr(curProgram);
        if (!instr || !library) return 0;
        const std::unique_ptr<mFile> file = ChunkCopy(data, byteSize);
        // Out of the bank table while it is read: no note finds it half-replaced. The
        // instrument ends its voices in every instance before it replaces its content.
        const int32_t place = curProgram;
        library->ClearEntry(place / vInstrLibrary::kProgramCount, place % vInstrLibrary::kProgramCount);
        // The instrument keeps its place: the header read from the chunk names the place
        // the instrument was saved from, which would move it when the bank is read back.
        const int32_t bank = instr->header.bank;
        const int32_t program = instr->header.program;
        taken = instr->LoadFromFile(*file) != 0;
        if (taken) {
            instr->header.bank = bank;
            instr->header.program = program;
        }
        library->PlaceInstr(instr, place / vInstrLibrary::kProgramCount, place % vInstrLibrary::kProgramCount);
    } else {
        const std::unique_ptr<mFile> file = ChunkCopy(data, byteSize);
        // The bank places its instruments over those the voices may be playing.
        StopAllVoices();
        taken = LoadBankFromFile(*file) != 0;
    }
    if (editorLink) editorLink->ChunkRestored();
    return taken ? 1 : 0;
}

int32_t vSampler::SaveBankToFile(xFile& file) {
    vBankHeader header = BankHeaderOf(*this);
    const int32_t saved = ::SaveBankToFile(file, *ownLibrary, header, PathBlockOf(*this));
    ChangeBankHeader(*this, [&header](vBankHeader& held) { held.instrumentCount = header.instrumentCount; });
    return saved;
}

int32_t vSampler::LoadBankFromFile(xFile& file) {
    // Read beside the header and the path block: other threads read them meanwhile.
    vBankHeader header = BankHeaderOf(*this);
    vLibraryPathBlock block = PathBlockOf(*this);
    int32_t dropped = 0;
    if (!::LoadBankFromFile(file, this, *ownLibrary, header, block, &dropped)) return 0;
    {  // the path first: a thread that sees the new header finds the path that goes with it
        const std::lock_guard<std::mutex> hold(pathLock);
        pathBlock = block;
    }
    if (vLibJoiner* hub = GetLibJoiner()) hub->TakeRestoredHeader(*this, header);
    else ChangeBankHeader(*this, [&header](vBankHeader& held) { held = header; });
    ReloadStartupPath();
    if (dropped > 0) {
        const AnsiString word = AnsiString("Problem restoring the bank: ") + std::to_string(dropped).c_str() +
                                (dropped == 1 ? " instrument" : " instruments") +
                                " placed outside banks 0 to 12, programs 0 to 127, dropped";
        statusText = statusText.IsEmpty() ? qx(word) : qx(statusText.ToAnsiString() + "\n" + word);
    }
    return 1;
}
