// libFuzzer target over the readers of the tagged chunk stream. The stream's own tag
// picks the reader (instrument, sample, profile, bank); any other tag goes to all four,
// which must refuse it.
//
// What a reader accepts must be written again and read back: the second writing equals
// the first byte for byte, so every repair a reader makes holds after one round.
#include "instruments/chunks/bank_chunks.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "storage/files/mfile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(xFile& file) {
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    file.Seek(0, 0);
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return bytes;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

// Reads with `load` into a fresh object, writes it with `save`; true when it was read.
template <class Object, class Load, class Save>
bool ReadAndWrite(xFile& from, Load load, Save save, std::vector<uint8_t>& written) {
    auto object = std::make_unique<Object>();
    if (!load(*object, from)) return false;
    mFile out;
    save(*object, out);
    written = Bytes(out);
    return true;
}

template <class Object, class Load, class Save>
void Check(xFile& input, Load load, Save save, bool mayAccept) {
    std::vector<uint8_t> first, second;
    if (!ReadAndWrite<Object>(input, load, save, first)) return;
    Require(mayAccept);
    mFile again;
    again.Write(first.data(), static_cast<uint32_t>(first.size()), 1);
    Require(ReadAndWrite<Object>(again, load, save, second));
    Require(first == second);
}

struct Bank {
    vInstrLibrary library;
    vBankHeader header;
    vLibraryPathBlock block;
};

void Fuzz(xFile& input, uint16_t tag) {
    const bool any = tag != chunk_tag::kInstrument && tag != chunk_tag::kSample && tag != chunk_tag::kProfile &&
                     tag != chunk_tag::kBank;
    if (any || tag == chunk_tag::kInstrument)
        Check<vInstr>(
            input, [](vInstr& i, xFile& f) { return i.LoadFromFile(f) == 1; },
            [](vInstr& i, xFile& f) { Require(i.SaveToFile(f, true) == 1); }, !any);
    if (any || tag == chunk_tag::kSample)
        Check<vSample>(
            input, [](vSample& s, xFile& f) { return s.ReadUndoRecord(f, vFramesSource::kUsers) == 1; },
            [](vSample& s, xFile& f) { Require(s.SaveToFile(f) == 1); }, !any);
    if (any || tag == chunk_tag::kProfile)
        Check<vInstr>(
            input, [](vInstr& i, xFile& f) { return i.LoadProfile(3, "", nullptr, &f) != nullptr; },
            [](vInstr& i, xFile& f) {
                vChunkWriter<xFile> out(f);
                i.GetProfile(3)->SaveTo(out);
                Require(out.ok());
            },
            !any);
    if (any || tag == chunk_tag::kBank)
        Check<Bank>(
            input,
            [](Bank& b, xFile& f) { return LoadBankFromFile(f, nullptr, b.library, b.header, b.block) == 1; },
            [](Bank& b, xFile& f) { Require(SaveBankToFile(f, b.library, b.header, b.block) == 1); }, !any);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mFile input;
    if (size > 0) input.Write(data, static_cast<uint32_t>(size), 1);
    const uint16_t tag = size >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
    Fuzz(input, tag);
    return 0;
}
