/*
 * Refuses a SoundFont 2 bank whose tables would lead a reader out of bounds or into excessive
 * decoding. The record tables are loaded first, then their indexes, references and sample headers
 * are checked. The zone loops and the decoding estimate come last, because they use those indexes
 * to address other tables without testing them again. The checks hand back a reason as text, empty
 * when they find nothing, and the first reason found is returned.
 */
#include "sf2_check.h"

#include <vector>

namespace melbrix {

namespace {

constexpr uint16_t kInstrumentGenerator = 41;
constexpr uint16_t kSampleIdGenerator = 53;
constexpr uint16_t kLoopStartOffset = 2;
constexpr uint16_t kLoopEndOffset = 3;
constexpr uint16_t kLoopStartCoarseOffset = 45;
constexpr uint16_t kLoopEndCoarseOffset = 50;
constexpr int64_t kCoarseFrames = 32768;
// These types carry a link to another sample header; type 1 does not.
constexpr uint16_t kLinkedTypes = 2 | 4 | 8;  // right, left, linked
constexpr uint16_t kRomType = 0x8000;
constexpr uint16_t kMajorVersion = 2;

// A table of fixed-size records (the last one ends the table).
struct Table {
    // What belongs to record n lies between its own index and that of record n + 1, so the closing
    // record supplies the end of the last real one and loops over contents stop at count - 1.
    std::vector<uint8_t> bytes;
    size_t record = 0;
    size_t count = 0;

    uint16_t U16(size_t index, size_t field) const { return Le16(bytes, index * record + field); }
    uint32_t U32(size_t index, size_t field) const { return Le32(bytes, index * record + field); }
};

// A table of whole records, at least `least` of them with the closing one.
std::string LoadTable(RiffFile& file, const RiffChunk& pdta, const char* id, size_t record, size_t least,
                      Table& table) {
    const RiffChunk* chunk = pdta.Chunk(id);
    if (!chunk) return std::string("lacks its '") + id + "' chunk";
    table.bytes = file.Body(*chunk);
    table.record = record;
    table.count = table.bytes.size() / record;
    // A body that could not be read comes back empty and so differs from the declared size.
    // Trailing bytes that form no whole record are refused as well.
    if (table.bytes.size() != chunk->size || chunk->size % record != 0)
        return std::string("has a '") + id + "' chunk of " + std::to_string(chunk->size) + " bytes, not records of " +
               std::to_string(record);
    if (table.count < least) return std::string("has too few records in its '") + id + "' chunk";
    return {};
}

// The records' index field names zones of the next table: ascending, each below `limit`.
std::string CheckIndexes(const Table& table, size_t field, const char* id, size_t limit, const char* target) {
    for (size_t i = 0; i < table.count; ++i) {
        const uint16_t index = table.U16(i, field);
        // The closing record is tested too. With a limit of 10 it may hold 9, the target's own
        // closing record, so walking from one index up to the next stays within the target table.
        if (index >= limit || (i > 0 && index < table.U16(i - 1, field)))
            return std::string("has '") + id + "' record " + std::to_string(i) + " naming '" + target + "' record " +
                   std::to_string(index) + " of " + std::to_string(limit);
    }
    return {};
}

// Generators of one kind name records of another table (its last record excluded).
std::string CheckReferences(const Table& gens, uint16_t generator, const char* id, const Table& target,
                            const char* targetId) {
    for (size_t i = 0; i < gens.count; ++i)
        if (gens.U16(i, 0) == generator && gens.U16(i, 2) + size_t{1} >= target.count)
            return std::string("has a '") + id + "' generator naming '" + targetId + "' record " +
                   std::to_string(gens.U16(i, 2)) + " of " + std::to_string(target.count - 1);
    return {};
}

// Every header, the closing one included (libgig reads them all).
std::string CheckSampleHeaders(const Table& shdr, uint64_t dataFrames) {
    // The tests form one chain, so only the first fault of a header is reported, and later tests
    // may rely on earlier ones.
    for (size_t i = 0; i < shdr.count; ++i) {
        // The closing header is excused from the rate and link tests, but its type, frames and
        // loop must still fit.
        const bool closing = i + 1 == shdr.count;
        // Positions are in frames from the start of the sample data, and end is exclusive, as it
        // may equal the number of frames stored.
        const uint32_t start = shdr.U32(i, 20), end = shdr.U32(i, 24);
        const uint32_t loopStart = shdr.U32(i, 28), loopEnd = shdr.U32(i, 32);
        const uint32_t rate = shdr.U32(i, 36);
        const uint16_t link = shdr.U16(i, 42), type = shdr.U16(i, 44);
        std::string fault;
        // The high bit is masked off before the comparison, so 0x8001 counts as type 1. Type 0
        // passes, while 0x8000 with no other bit is refused.
        const uint16_t kind = type & ~kRomType;
        if (type != 0 && kind != 1 && kind != 2 && kind != 4 && kind != 8)
            fault = "an unknown sample type " + std::to_string(type);
        else if (rate == 0 && !closing)
            fault = "a sample rate of 0";
        else if (start > end || end > dataFrames)
            fault = "frames " + std::to_string(start) + ".." + std::to_string(end) + " outside the " +
                    std::to_string(dataFrames) + " stored";
        else if (loopStart < start || loopStart > loopEnd || loopEnd > end)
            fault = "a loop " + std::to_string(loopStart) + ".." + std::to_string(loopEnd) + " outside its frames";
        else if ((type & kLinkedTypes) && !closing && link + size_t{1} >= shdr.count)
            fault = "a link to sample " + std::to_string(link) + " of " + std::to_string(shdr.count - 1);
        if (!fault.empty()) return "has sample header " + std::to_string(i) + " with " + fault;
    }
    return {};
}

// Each instrument zone's loop, moved by the zone's loop offsets, stays inside its sample
// (libgig refuses the whole bank otherwise).
std::string CheckZoneLoops(const Table& ibag, const Table& igen, const Table& shdr) {
    // Needs the index and reference checks to have passed: generator positions and the sample
    // number are used here without a further test.
    for (size_t b = 0; b + 1 < ibag.count; ++b) {
        int64_t start = 0, end = 0;
        int32_t sample = -1;
        for (size_t g = ibag.U16(b, 0); g < ibag.U16(b + 1, 0); ++g) {
            // Offsets are signed while a sample number is not: 0xFFFF moves a loop point back by
            // one frame, but as a sample it is 65535.
            const auto amount = static_cast<int16_t>(igen.U16(g, 2));
            switch (igen.U16(g, 0)) {
                case kLoopStartOffset: start += amount; break;
                case kLoopEndOffset: end += amount; break;
                // A coarse step is 32768 frames: coarse 1 with fine -500 moves the start by 32268,
                // taking a loop start of 1000 to 33268.
                case kLoopStartCoarseOffset: start += int64_t{amount} * kCoarseFrames; break;
                case kLoopEndCoarseOffset: end += int64_t{amount} * kCoarseFrames; break;
                case kSampleIdGenerator: sample = igen.U16(g, 2); break;
                default: break;
            }
        }
        // An unmoved loop was already checked with its sample header, and a zone without a sample
        // has no loop to compare.
        if (sample < 0 || (start == 0 && end == 0)) continue;
        // The sums are signed 64-bit, so a loop moved below frame 0 turns negative and fails the
        // comparison instead of wrapping.
        start += shdr.U32(sample, 28);
        end += shdr.U32(sample, 32);
        if (start < shdr.U32(sample, 20) || start > end || end > shdr.U32(sample, 24))
            return "has instrument zone " + std::to_string(b) + " moving its loop outside its sample";
    }
    return {};
}

// The values decoded when every program is converted: per program, each distinct sample
// (and the other half of a stereo pair) once. Stops counting past the cap.
uint64_t DecodedValues(const Table& phdr, const Table& pbag, const Table& pgen, const Table& inst, const Table& ibag,
                       const Table& igen, const Table& shdr) {
    // The samples of each instrument.
    std::vector<std::vector<uint16_t>> samplesOf(inst.count - 1);
    // Collected once per instrument, since many presets may name the same one. Repeats stay in the
    // list and are sorted out during counting.
    for (size_t n = 0; n + 1 < inst.count; ++n)
        for (size_t b = inst.U16(n, 20); b < inst.U16(n + 1, 20); ++b)
            for (size_t g = ibag.U16(b, 0); g < ibag.U16(b + 1, 0); ++g)
                if (igen.U16(g, 0) == kSampleIdGenerator) samplesOf[n].push_back(igen.U16(g, 2));
    // Cannot go below zero, because a header whose start lies after its end has been refused.
    auto frames = [&](size_t s) { return uint64_t{shdr.U32(s, 24)} - shdr.U32(s, 20); };

    // Holds the last preset that counted each sample, which spares clearing the marks between
    // presets. SIZE_MAX matches no preset number.
    std::vector<size_t> seenIn(shdr.count, SIZE_MAX);
    uint64_t total = 0;
    // The cap is tested in the outer loops only; an instrument's sample list is finished once
    // begun, so the total may end somewhat above the cap.
    for (size_t p = 0; p + 1 < phdr.count && total <= kMaxDecodedValues; ++p)
        for (size_t b = phdr.U16(p, 24); b < phdr.U16(p + 1, 24) && total <= kMaxDecodedValues; ++b)
            for (size_t g = pbag.U16(b, 0); g < pbag.U16(b + 1, 0) && total <= kMaxDecodedValues; ++g) {
                if (pgen.U16(g, 0) != kInstrumentGenerator) continue;
                for (uint16_t s : samplesOf[pgen.U16(g, 2)]) {
                    if (seenIn[s] == p) continue;
                    seenIn[s] = p;
                    total += frames(s) + kValuesPerSample;
                    // The link is a valid index here because linked headers were checked. A
                    // 1000-frame sample linked to another of 1000 frames adds 1000 + 64 + 1000 =
                    // 2064.
                    if (shdr.U16(s, 44) & kLinkedTypes) total += frames(shdr.U16(s, 42));
                }
            }
    return total;
}

}  // namespace

std::string CheckSf2(RiffFile& file) {
    const RiffChunk& root = file.Root();
    if (root.type != "sfbk") return "is not a SoundFont 2 bank";
    // Two INFO lists give null here just as none does, and the bank is then refused for lacking
    // its version.
    const RiffChunk* info = root.List("INFO");
    const RiffChunk* ifil = info ? info->Chunk("ifil") : nullptr;
    if (!ifil || ifil->size < 4) return "lacks its version chunk";
    // A body that cannot be read yields version 0, which is refused like any other wrong version.
    if (const uint16_t major = Le16(file.Body(*ifil), 0); major != kMajorVersion)
        return "is of version " + std::to_string(major) + ", not " + std::to_string(kMajorVersion);
    const RiffChunk* sdta = root.List("sdta");
    const RiffChunk* smpl = sdta ? sdta->Chunk("smpl") : nullptr;
    if (!smpl) return "lacks its sample data";
    // One frame takes two bytes, and an odd last byte is dropped: 7 bytes hold 3 frames.
    const uint64_t dataFrames = smpl->size / 2;
    // The 24-bit part is optional and adds one byte per frame, so its size compares directly with
    // the frame count.
    if (const RiffChunk* sm24 = sdta->Chunk("sm24"); sm24 && sm24->size < dataFrames)
        return "has 24-bit sample data shorter than its 16-bit data";
    const RiffChunk* pdta = root.List("pdta");
    if (!pdta) return "lacks its preset data";

    Table phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    // Each row binds one of the tables above by reference, so loading through the row fills it.
    // The instrument and sample tables need two records, a real one and the closing one, which
    // also keeps their count - 1 above zero.
    const struct {
        const char* id;
        size_t record;
        size_t least;
        Table& table;
    } tables[] = {{"phdr", 38, 1, phdr}, {"pbag", 4, 1, pbag}, {"pmod", 10, 0, pmod}, {"pgen", 4, 1, pgen},
                  {"inst", 22, 2, inst}, {"ibag", 4, 1, ibag}, {"imod", 10, 1, imod}, {"igen", 4, 1, igen},
                  {"shdr", 46, 2, shdr}};
    for (const auto& t : tables)
        if (std::string why = LoadTable(file, *pdta, t.id, t.record, t.least, t.table); !why.empty()) return why;

    // Preset modulators are not read: their table may lack even its closing record.
    for (const std::string& why : {
             // The whole list is evaluated before the loop looks at the first result, so these
             // checks must cope with tables that an earlier one found faulty; each stays within
             // its own table's count. The extra 1 on the modulator limit lets an index equal the
             // record count, so index 0 passes with an empty table.
             CheckIndexes(phdr, 24, "phdr", pbag.count, "pbag"),
             CheckIndexes(pbag, 0, "pbag", pgen.count, "pgen"),
             CheckIndexes(pbag, 2, "pbag", pmod.count + 1, "pmod"),
             CheckIndexes(inst, 20, "inst", ibag.count, "ibag"),
             CheckIndexes(ibag, 0, "ibag", igen.count, "igen"),
             CheckIndexes(ibag, 2, "ibag", imod.count, "imod"),
             // libgig resolves both references at either level.
             CheckReferences(pgen, kInstrumentGenerator, "pgen", inst, "inst"),
             CheckReferences(pgen, kSampleIdGenerator, "pgen", shdr, "shdr"),
             CheckReferences(igen, kInstrumentGenerator, "igen", inst, "inst"),
             CheckReferences(igen, kSampleIdGenerator, "igen", shdr, "shdr"),
             CheckSampleHeaders(shdr, dataFrames),
         })
        if (!why.empty()) return why;
    // Kept out of the list above because it addresses tables by indexes which must have passed
    // first.
    if (std::string why = CheckZoneLoops(ibag, igen, shdr); !why.empty()) return why;

    if (DecodedValues(phdr, pbag, pgen, inst, ibag, igen, shdr) > kMaxDecodedValues)
        return "would decode more than " + std::to_string(kMaxDecodedValues) + " sample values";
    return {};
}

}  // namespace melbrix
