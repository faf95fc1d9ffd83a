/*
 * Converts a plug-in's library and its two records to and from the tagged bank stream. Saving lays
 * each record into a fixed byte image and sends it through the chunk writer, with the instruments
 * between them when the path is empty. Loading parses everything into local images and locally
 * owned instruments first, and changes the caller's header, block and library after the last read
 * has succeeded. The file variants wrap the same two functions, adding content replacement on
 * saving and the tag check on loading.
 */
#include "bank_chunks.h"

#include "chunk_stream.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_owner.h"
#include "storage/packed/record_image.h"
#include "storage/files/replace_file.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Both records begin with a u32 size field.
constexpr size_t kSizeField = sizeof(uint32_t);

bool PathIsEmpty(const vLibraryPathBlock& block) { return block.path[0] == '\0'; }

}  // namespace

// The fields cover the image without a gap, the last one ending at 284 + 8 = 292, so a caller may
// pass an uninitialised array and no stray stack bytes reach the stream. Offsets must stay equal
// to those in ReadBankHeader.
void WriteBankHeader(const vBankHeader& header, uint8_t (&bytes)[vBankHeader::kSize]) {
    RecordImage out(bytes);
    out.PutU32(0, header.size);
    out.PutBytes(4, header.magic, sizeof header.magic);
    out.PutU32(8, header.instrumentCount);
    out.PutBytes(12, header.reserved12, sizeof header.reserved12);
    out.PutI32(140, header.selectedInstrument);
    out.PutI32(144, header.selectedBank);
    out.PutBytes(148, header.libraryName, sizeof header.libraryName);
    out.PutBytes(212, header.reserved212, sizeof header.reserved212);
    out.PutF64(276, header.instanceId);
    out.PutF64(284, header.linkId);
}

void ReadBankHeader(vBankHeader& header, const uint8_t (&bytes)[vBankHeader::kSize]) {
    const RecordImage in(const_cast<uint8_t*>(bytes));
    in.Bytes(4, header.magic, sizeof header.magic);
    header.instrumentCount = in.U32(8);
    in.Bytes(12, header.reserved12, sizeof header.reserved12);
    header.selectedInstrument = in.I32(140);
    header.selectedBank = in.I32(144);
    in.Bytes(148, header.libraryName, sizeof header.libraryName);
    // A stored name that fills all 64 bytes loses its last character here; without the zero, text
    // functions would run on into reserved212.
    header.libraryName[vBankHeader::kNameBytes - 1] = '\0';
    in.Bytes(212, header.reserved212, sizeof header.reserved212);
    header.instanceId = in.F64(276);
    header.linkId = in.F64(284);
}

void WriteLibraryPathBlock(const vLibraryPathBlock& block, uint8_t (&bytes)[vLibraryPathBlock::kSize]) {
    RecordImage out(bytes);
    out.PutU32(0, block.size);
    out.PutBytes(4, block.magic, sizeof block.magic);
    out.PutBytes(8, block.path, sizeof block.path);
}

void ReadLibraryPathBlock(vLibraryPathBlock& block, const uint8_t (&bytes)[vLibraryPathBlock::kSize]) {
    const RecordImage in(const_cast<uint8_t*>(bytes));
    in.Bytes(4, block.magic, sizeof block.magic);
    in.Bytes(8, block.path, sizeof block.path);
    block.path[vLibraryPathBlock::kPathBytes - 1] = '\0';
}

int32_t SaveBank(vChunkWriter<xFile>& out, const vInstrLibrary& library, vBankHeader& header,
                 const vLibraryPathBlock& block) {
    out.BeginChunk(chunk_tag::kBank);
    std::vector<vInstr*> stored;
    if (PathIsEmpty(block))
        for (auto* node = library.instruments.head; node; node = node->next)
            if (node->item) stored.push_back(node->item);
    // The count precedes the chunks in the stream, so the list is gathered first; nodes without an
    // item are neither written nor counted.
    header.instrumentCount = static_cast<uint32_t>(stored.size());
    uint8_t headerImage[vBankHeader::kSize];
    WriteBankHeader(header, headerImage);
    out.Put(headerImage, sizeof headerImage);
    for (vInstr* instr : stored) instr->SaveTo(out, true);
    uint8_t blockImage[vLibraryPathBlock::kSize];
    WriteLibraryPathBlock(block, blockImage);
    out.BeginChunk(chunk_tag::kLibraryPath);
    out.Put(blockImage, sizeof blockImage);
    out.EndChunk();
    // This 0 ends the path chunk and, for the reader, the list of children. It counts in the
    // bank's length, while the one after the next EndChunk does not: with no instruments the
    // length is 4 + 292 + 2 + 4 + 1032 + 2 = 1336.
    out.Terminator();
    out.EndChunk();
    out.Terminator();
    return 1;
}

int32_t SaveBankToFile(xFile& file, const vInstrLibrary& library, vBankHeader& header,
                       const vLibraryPathBlock& block) {
    const bool saved = ReplaceFileContent(file, [&](xFile& to) {
        vChunkWriter<xFile> out(to);
        SaveBank(out, library, header, block);
        return out.ok();
    });
    return saved ? 1 : 0;
}

int32_t LoadBank(vObjReader& in, vInstrOwner* owner, vInstrLibrary& library, vBankHeader& header,
                 vLibraryPathBlock& block, int32_t* dropped) {
    uint8_t headerImage[vBankHeader::kSize];
    // The image starts from the current header, so a shorter stored record leaves the fields it
    // lacks at their present values.
    WriteBankHeader(header, headerImage);
    if (!ReadStoredRecord(in, headerImage, sizeof headerImage, kSizeField)) return 0;
    uint8_t blockImage[vLibraryPathBlock::kSize];
    WriteLibraryPathBlock(block, blockImage);
    // Instruments are read without an owner: no voice plays them until they are placed.
    std::vector<std::unique_ptr<vInstr>> read;
    for (bool more = true; more;) {
        uint16_t tag = 0;
        uint32_t length = 0;
        if (!in.U16(tag)) return 0;
        switch (tag) {
            case chunk_tag::kEnd:
                more = false;
                break;
            case chunk_tag::kInstrument:
                read.push_back(std::make_unique<vInstr>());
                // The length is read just to step over it. LoadFrom must also consume the
                // instrument's terminator, or the loop would take that 0 for the end of the bank.
                // On failure the vector frees what was read.
                if (!in.U32(length) || !read.back()->LoadFrom(in)) return 0;
                break;
            case chunk_tag::kLibraryPath:
                if (!in.U32(length) || !ReadStoredRecord(in, blockImage, sizeof blockImage, kSizeField)) return 0;
                break;
            default:
                return 0;
        }
    }

    ReadBankHeader(header, headerImage);
    ReadLibraryPathBlock(block, blockImage);
    // A bank stored with its instruments is the whole library; one stored by its path leaves
    // the library to the folder's load, which replaces it where it loads.
    std::vector<vInstr*> going;
    // Tests the block as just loaded, and lists the old instruments before the new ones join them
    // in the same list.
    if (PathIsEmpty(block))
        for (auto* node = library.instruments.head; node; node = node->next)
            if (node->item) going.push_back(node->item);
    if (dropped) *dropped = 0;
    for (auto& instr : read) {
        const int32_t bank = instr->header.bank;
        const int32_t program = instr->header.program;
        // Only a damaged or foreign chunk names a place outside the table: such an instrument
        // would stay unplaced and be saved again with every bank.
        if (!vInstrLibrary::IsValidPlace(bank, program)) {
            if (dropped) ++*dropped;
            continue;
        }
        instr->owner = owner;
        // Ownership passes from the vector to the library; dropped instruments stay in the vector
        // and are freed on return.
        vInstr* placed = instr.release();
        library.AddInstr(placed);
        library.PlaceInstr(placed, bank, program);
    }
    // What held a place the bank took, or another instrument of the bank took, goes, so that
    // restoring the same bank again and again keeps the same instruments. Each leaves the
    // table, then its voices end, then it is destroyed.
    for (auto* node = library.instruments.head; node; node = node->next)
        if (node->item && !library.IsPlaced(node->item) &&
            std::find(going.begin(), going.end(), node->item) == going.end())
            going.push_back(node->item);
    // The search above keeps an instrument already listed from being added again, which would
    // delete it twice.
    for (vInstr* former : going) library.Unplace(former);
    for (vInstr* former : going) {
        if (former->owner) former->owner->StopInstrumentVoices(former);
        library.DeleteInstr(former);
    }
    return 1;
}

int32_t LoadBankFromFile(xFile& file, vInstrOwner* owner, vInstrLibrary& library, vBankHeader& header,
                         vLibraryPathBlock& block, int32_t* dropped) {
    // OpenStream leaves the file at byte 6, after tag and length, and the new reader starts from
    // that position.
    if (!OpenStream(file, chunk_tag::kBank)) return 0;
    vObjReader in(file);
    return LoadBank(in, owner, library, header, block, dropped);
}
