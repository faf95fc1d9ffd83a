// Bank chunks: the byte image of a bank stored by its path, a library stored with its
// instruments and read back into places, record variants and refusals.
#include "chunk_helpers.h"
#include "instruments/chunks/bank_chunks.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/model_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kPathChunkAt = kHeaderAt + vBankHeader::kSize;  // with no instruments

vInstr* AddPlaced(vInstrLibrary& library, const char* name, int32_t bank, int32_t program) {
    auto* instr = new vInstr();
    instr->SetName(name);
    instr->GetOrCreateProfile(0, "main");
    library.AddInstr(instr);
    instr->header.bank = bank;
    instr->header.program = program;
    library.PlaceInstr(instr, bank, program);
    return instr;
}

struct Bank {
    vInstrLibrary library;
    vBankHeader header;
    vLibraryPathBlock block;

    ChunkBytes Save() {
        return Saved([&](xFile& file) { EXPECT_EQ(SaveBankToFile(file, library, header, block), 1); });
    }
    int32_t Load(const ChunkBytes& bytes, vInstrOwner* owner = nullptr) {
        return LoadBankFromFile(*FileOf(bytes), owner, library, header, block);
    }
};

TEST(BankChunk, LibraryWithAPathIsStoredByItsPath) {
    Bank bank;
    AddPlaced(bank.library, "kept on disk", 0, 0);
    bank.header.instrumentCount = 9;
    std::strcpy(bank.block.path, "\\libs\\piano");
    const ChunkBytes bytes = bank.Save();
    ASSERT_EQ(bytes.size(), 1340u);
    EXPECT_EQ(U16At(bytes, 0), 14);
    EXPECT_EQ(U32At(bytes, 2), 1336u);
    EXPECT_EQ(U32At(bytes, kHeaderAt), 292u);
    EXPECT_EQ(std::string(bytes.begin() + kHeaderAt + 4, bytes.begin() + kHeaderAt + 8), "qdbr");
    EXPECT_EQ(U32At(bytes, kHeaderAt + 8), 0u);
    EXPECT_EQ(bank.header.instrumentCount, 0u);
    EXPECT_EQ(U16At(bytes, kPathChunkAt), 15);
    EXPECT_EQ(U32At(bytes, kPathChunkAt + 2), 1036u);
    EXPECT_EQ(U32At(bytes, kPathChunkAt + 6), 1032u);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + kPathChunkAt + 14), "\\libs\\piano");
    EXPECT_EQ(U32At(bytes, 1336), 0u);  // the path block's terminator, then the bank's
}

TEST(BankChunk, InstrumentsRoundTripIntoTheirPlaces) {
    Bank source;
    AddPlaced(source.library, "first", 0, 5);
    vInstr* second = AddPlaced(source.library, "second", 3, 127);
    vSample* sample = MakeRampSample(16, 2);
    sample->PrepareData(vSample::kGuardCount);
    second->AddSample(sample);
    std::strcpy(source.header.libraryName, "Lib7");
    source.header.instanceId = 45123.5;
    source.header.linkId = 45000.25;
    source.header.selectedInstrument = 12;
    source.header.reserved212[63] = 0x3C;
    const ChunkBytes bytes = source.Save();
    EXPECT_EQ(U32At(bytes, kHeaderAt + 8), 2u);

    OwnerStandIn owner;
    Bank target;
    vInstr* former = AddPlaced(target.library, "row zero", 0, 0);
    former->owner = &owner;
    ASSERT_EQ(target.Load(bytes, &owner), 1);
    EXPECT_EQ(target.library.GetInstrCount(), 2) << "the bank's instruments, and only those";
    EXPECT_EQ(target.library.GetBankCount(), 4);
    ASSERT_NE(target.library.GetInstr(0, 5), nullptr);
    EXPECT_EQ(target.library.GetInstr(0, 5)->GetName(), AnsiString("first"));
    vInstr* read = target.library.GetInstr(3, 127);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->owner, &owner);
    ASSERT_EQ(read->samples.GetCount(), 1);
    EXPECT_EQ(read->samples[0]->rightData[vSample::kGuardCount + 15], RampValue(1, 15));
    EXPECT_EQ(target.library.GetInstr(0, 0), nullptr);
    EXPECT_STREQ(target.header.libraryName, "Lib7");
    EXPECT_EQ(target.header.instanceId, 45123.5);
    EXPECT_EQ(target.header.linkId, 45000.25);
    EXPECT_EQ(target.header.selectedInstrument, 12);
    EXPECT_EQ(owner.stopped, std::vector<vInstr*>{former});
    EXPECT_EQ(target.Save(), bytes);
}

// A restored instrument takes the place it names, and an instrument of a place outside the
// table is dropped. What the library held goes once its voices are ended, whatever places it
// held, and so does an instrument of the bank whose place a later one took: the library is
// the bank's, and saved again it is the bank without what was dropped.
TEST(BankChunk, PlacesOutsideTheTableAreDroppedAndTheBankIsTheWholeLibrary) {
    Bank source;
    AddPlaced(source.library, "over", 0, 5);
    AddPlaced(source.library, "twice", 1, 1);
    AddPlaced(source.library, "bank 13", 13, 0);
    AddPlaced(source.library, "program 128", 2, 128);
    AddPlaced(source.library, "negative", -1, 3);
    AddPlaced(source.library, "over again", 1, 1);  // takes the place of "twice" when read
    const ChunkBytes bytes = source.Save();

    OwnerStandIn owner;
    Bank target;
    vInstr* former = AddPlaced(target.library, "former", 0, 5);
    former->owner = &owner;
    vInstr* shared = AddPlaced(target.library, "shared", 1, 1);
    target.library.PlaceInstr(shared, 4, 4);
    shared->owner = &owner;
    int32_t dropped = -1;
    ASSERT_EQ(LoadBankFromFile(*FileOf(bytes), &owner, target.library, target.header, target.block, &dropped), 1);
    EXPECT_EQ(dropped, 3);
    ASSERT_EQ(owner.stopped.size(), 3u);  // "former", "shared", then the "twice" just read
    EXPECT_EQ(owner.stopped[0], former);
    EXPECT_EQ(owner.stopped[1], shared);
    EXPECT_EQ(target.library.GetInstrCount(), 2);
    EXPECT_EQ(target.library.GetInstr(0, 5)->GetName(), AnsiString("over"));
    EXPECT_EQ(target.library.GetInstr(1, 1)->GetName(), AnsiString("over again"));
    EXPECT_EQ(target.library.GetInstr(4, 4), nullptr);

    // Read again, the bank it gives is the same.
    const ChunkBytes kept = target.Save();
    ASSERT_EQ(target.Load(kept, &owner), 1);
    EXPECT_EQ(target.Save(), kept);
}

// The two records have u32 size fields: a longer record's excess is skipped, a shorter
// one leaves the rest; texts end inside their fields.
TEST(BankChunk, RecordSizeVariantsAndTexts) {
    Bank source;
    std::memset(source.header.libraryName, 'L', sizeof source.header.libraryName);
    source.header.linkId = 7.0;
    std::memset(source.block.path, 'p', sizeof source.block.path);
    const ChunkBytes bytes = source.Save();

    struct Case {
        uint32_t headerSize, blockSize;
        double linkId;
        size_t pathLength;
    };
    for (const Case c : {Case{292, 1032, 7.0, 1023}, Case{300, 1040, 7.0, 1023}, Case{200, 20, 0.0, 18}}) {
        SCOPED_TRACE(c.headerSize);
        StreamBuilder s;
        s.Raw(bytes.data(), kHeaderAt).U32(c.headerSize);
        s.Raw(bytes.data() + kHeaderAt + 4, std::min(c.headerSize, 292u) - 4).Zeros(c.headerSize > 292 ? 8 : 0);
        s.U16(15).U32(0).U32(c.blockSize);
        s.Raw(bytes.data() + kPathChunkAt + 10, std::min(c.blockSize, 1032u) - 4).Zeros(c.blockSize > 1032 ? 8 : 0);
        s.U16(0).U16(0);

        Bank target;
        std::strcpy(target.block.path, "0123456789abcdefgh");
        ASSERT_EQ(target.Load(s.bytes), 1);
        EXPECT_EQ(target.header.size, 292u);
        EXPECT_EQ(std::strlen(target.header.libraryName), c.headerSize < 212 ? c.headerSize - 148 : 63u);
        EXPECT_EQ(target.header.linkId, c.linkId);
        EXPECT_EQ(target.block.size, 1032u);
        EXPECT_EQ(std::strlen(target.block.path), c.pathLength);
    }
}

TEST(BankChunk, DamagedStreamsChangeNothing) {
    Bank source;
    AddPlaced(source.library, "one", 1, 1);
    std::strcpy(source.header.libraryName, "Stored");
    const ChunkBytes bytes = source.Save();
    const size_t instrAt = kPathChunkAt;
    ASSERT_EQ(U16At(bytes, instrAt), 1);

    ChunkBytes seven(bytes.begin(), bytes.begin() + 7);
    ChunkBytes cut(bytes.begin(), bytes.end() - 5);
    ChunkBytes otherKind = bytes;
    PutU16At(otherKind, 0, 1);
    ChunkBytes unknownChild = bytes;
    PutU16At(unknownChild, instrAt, 16);
    ChunkBytes noEnd(bytes.begin(), bytes.end() - 4);  // the 0 after the path block is missing
    for (const ChunkBytes& damaged : {seven, cut, otherKind, unknownChild, noEnd}) {
        Bank target;
        std::strcpy(target.header.libraryName, "Mine");
        std::strcpy(target.block.path, "mine");
        EXPECT_EQ(target.Load(damaged), 0);
        EXPECT_EQ(target.library.GetInstrCount(), 0);
        EXPECT_EQ(target.library.GetBankCount(), 0);
        EXPECT_STREQ(target.header.libraryName, "Mine");
        EXPECT_STREQ(target.block.path, "mine");
    }
    // Without the bank's own terminator the bank is whole.
    Bank target;
    EXPECT_EQ(target.Load(ChunkBytes(bytes.begin(), bytes.end() - 2)), 1);
    EXPECT_EQ(target.library.GetInstrCount(), 1);
}

}  // namespace
