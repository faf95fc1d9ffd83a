/*
 * Walks the chunk tree of a DLS collection and returns the first reason to refuse it, or an empty
 * string. The waves are read first, into a map keyed by their offset in the pool; the pool table
 * is then resolved to pointers into that map, and the instruments' regions are checked against the
 * table. The order matters, because region loops are measured against frame counts found in the
 * first step. A running total over the instruments limits how many sample values would be decoded.
 */
#include "dls_check.h"

#include <map>
#include <set>
#include <vector>

namespace melbrix {

namespace {

constexpr uint32_t kLoopRecordBytes = 16;
constexpr uint32_t kConnectionBytes = 12;
constexpr uint32_t kSampleHeaderBytes = 20;

struct Wave {
    uint64_t frames = 0;
    uint32_t channels = 0;
};

// The text has no subject, like the other reasons here, so that a caller can put one in front of
// it.
std::string At(const char* what, const RiffChunk& chunk) {
    return std::string("has ") + what + " at byte " + std::to_string(chunk.offset);
}

// A sample header ("wsmp"): its loops lie inside its size and, for a known wave, inside
// the wave's frames.
std::string CheckSampleHeader(RiffFile& file, const RiffChunk& wsmp, const Wave* wave) {
    const std::vector<uint8_t> body = file.Body(wsmp);
    const uint32_t headerBytes = Le32(body, 0), loops = Le32(body, 16);
    // The header size is compared with the body before it is subtracted, as the unsigned
    // difference would otherwise wrap. Dividing the rest avoids an overflowing product: 52 bytes
    // with a 20-byte header leave 32, room for 2 loops.
    if (body.size() < kSampleHeaderBytes || headerBytes < kSampleHeaderBytes || headerBytes > body.size() ||
        loops > (body.size() - headerBytes) / kLoopRecordBytes)
        return At("a sample header with more loops than bytes", wsmp);
    // Without a known wave the loop positions have nothing to be measured against, so just the
    // count is checked.
    for (uint32_t i = 0; wave && i < loops; ++i) {
        // Start and length are widened to 64 bits so that their sum cannot wrap. In a wave of 100
        // frames, start 90 with length 10 passes, and with length 20 it is refused.
        const uint64_t start = Le32(body, headerBytes + i * kLoopRecordBytes + 8);
        const uint64_t length = Le32(body, headerBytes + i * kLoopRecordBytes + 12);
        if (start + length > wave->frames) return At("a loop outside its wave's frames", wsmp);
    }
    return {};
}

// Articulation chunks ("art1", "art2") of a list of them.
std::string CheckArticulations(RiffFile& file, const RiffChunk& list) {
    for (const RiffChunk& art : list.children) {
        // Nested lists are passed over; every plain chunk in the list is taken for an
        // articulation.
        if (art.IsList()) continue;
        const std::vector<uint8_t> body = file.Body(art);
        const uint32_t headerBytes = Le32(body, 0), connections = Le32(body, 4);
        // The same scheme as for loops: a 32-byte chunk with an 8-byte header has room for 2
        // connections.
        if (body.size() < 8 || headerBytes < 8 || headerBytes > body.size() ||
            connections > (body.size() - headerBytes) / kConnectionBytes)
            return At("an articulation with more connections than bytes", art);
    }
    return {};
}

std::string CheckArticulationsOf(RiffFile& file, const RiffChunk& owner) {
    for (const char* type : {"lart", "lar2"})
        for (const RiffChunk* list : owner.Lists(type))
            if (std::string why = CheckArticulations(file, *list); !why.empty()) return why;
    return {};
}

// The waves of the pool by their offset in it, each checked.
std::string ReadWaves(RiffFile& file, const RiffChunk& wvpl, std::map<uint64_t, Wave>& waves) {
    // A RIFF list opens with 12 bytes of id, size and type, and pool offsets count from behind
    // them. With the pool at byte 1000, a wave list at 1012 gets the key 0.
    const uint64_t poolStart = wvpl.offset + 12;
    for (const RiffChunk* list : wvpl.Lists("wave")) {
        const RiffChunk* fmt = list->Chunk("fmt ");
        const RiffChunk* data = list->Chunk("data");
        // Sixteen bytes of format are needed because the bit depth is read from bytes 14 and 15.
        if (!fmt || fmt->size < 16 || !data) return At("a wave without format or data", *list);
        const std::vector<uint8_t> format = file.Body(*fmt);
        const uint16_t channels = Le16(format, 2), bits = Le16(format, 14);
        if (Le32(format, 4) == 0) return At("a wave of sample rate 0", *list);
        if (channels != 1 && channels != 2)
            return At(("a wave of " + std::to_string(channels) + " channels").c_str(), *list);
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return At(("a wave of " + std::to_string(bits) + " bits").c_str(), *list);
        Wave wave;
        wave.channels = channels;
        // The checks above keep the divisor from being 0. In 16-bit stereo a frame takes 4 bytes,
        // so 400 bytes make 100 frames; an incomplete last frame is not counted.
        wave.frames = data->size / (channels * (bits / 8u));
        // Has to follow the frame count, which the loops are compared with.
        if (const RiffChunk* wsmp = list->Chunk("wsmp"))
            if (std::string why = CheckSampleHeader(file, *wsmp, &wave); !why.empty()) return why;
        waves[list->offset - poolStart] = wave;
    }
    return {};
}

// The wave pool table: its offsets, each naming a wave of the pool.
std::string ReadPoolTable(RiffFile& file, const RiffChunk& ptbl, const std::map<uint64_t, Wave>& waves,
                          std::vector<const Wave*>& table) {
    const std::vector<uint8_t> body = file.Body(ptbl);
    const uint32_t headerBytes = Le32(body, 0), cues = Le32(body, 4);
    if (body.size() < 8 || headerBytes < 8 || headerBytes > body.size())
        return At("a wave pool table with a bad header", ptbl);
    // The entry width is not stored, so it is inferred: 3 entries in 24 bytes are read as 64-bit
    // offsets, while 3 entries in 12 bytes are read as 32-bit ones.
    const uint64_t bytes = body.size() - headerBytes;
    // 64-bit offsets fill the table exactly; 32-bit ones must fit it.
    const uint32_t entryBytes = bytes == uint64_t{cues} * 8 && cues > 0 ? 8 : 4;
    if (cues > bytes / entryBytes) return At("a wave pool table with more entries than bytes", ptbl);
    for (uint32_t i = 0; i < cues; ++i) {
        const size_t at = headerBytes + size_t{i} * entryBytes;
        const uint64_t offset = Le32(body, at) | (entryBytes == 8 ? uint64_t{Le32(body, at + 4)} << 32 : 0);
        const auto wave = waves.find(offset);
        // The offset must hit the start of a wave exactly; one that points inside a wave is
        // refused.
        if (wave == waves.end())
            return At(("a wave pool entry " + std::to_string(i) + " naming no wave").c_str(), ptbl);
        // Pointers to map elements stay valid as long as the elements are not erased. The entries
        // keep the table's order, since regions link by position in it.
        table.push_back(&wave->second);
    }
    return {};
}

// One instrument: its regions link to entries of the pool table; adds the values its
// distinct waves decode.
std::string CheckInstrument(RiffFile& file, const RiffChunk& ins, const std::vector<const Wave*>& table,
                            uint64_t& values) {
    const RiffChunk* insh = ins.Chunk("insh");
    if (!insh || insh->size < 12) return At("an instrument without its header", ins);
    const RiffChunk* lrgn = ins.List("lrgn");
    std::vector<const RiffChunk*> regions;
    if (lrgn)
        for (const RiffChunk& r : lrgn->children)
            if (r.IsList() && (r.type == "rgn " || r.type == "rgn2")) regions.push_back(&r);
    // Just an excess in the count is refused; an instrument may hold more regions than it counts.
    if (Le32(file.Body(*insh), 0) > regions.size()) return At("an instrument counting more regions than it holds", ins);
    if (std::string why = CheckArticulationsOf(file, ins); !why.empty()) return why;
    // Table positions already counted for this instrument, so that regions sharing one add its
    // size once. Another instrument using the same wave counts it again.
    std::set<uint32_t> used;
    for (const RiffChunk* region : regions) {
        const RiffChunk* rgnh = region->Chunk("rgnh");
        if (!rgnh || rgnh->size < 12) return At("a region without its header", *region);
        if (std::string why = CheckArticulationsOf(file, *region); !why.empty()) return why;
        // Stays null for a region without a wave link, and its sample header is then checked
        // without frame limits.
        const Wave* wave = nullptr;
        if (const RiffChunk* wlnk = region->Chunk("wlnk")) {
            const std::vector<uint8_t> link = file.Body(*wlnk);
            const uint32_t index = Le32(link, 8);
            if (link.size() < 12 || index >= table.size()) return At("a region linking to no wave", *region);
            wave = table[index];
            // A stereo wave of 1000 frames adds 2000 values, plus the fixed charge
            // kValuesPerSample.
            if (used.insert(index).second) values += wave->frames * wave->channels + kValuesPerSample;
        }
        if (const RiffChunk* wsmp = region->Chunk("wsmp"))
            if (std::string why = CheckSampleHeader(file, *wsmp, wave); !why.empty()) return why;
    }
    return {};
}

}  // namespace

std::string CheckDls(RiffFile& file) {
    const RiffChunk& root = file.Root();
    if (root.type != "DLS ") return "is not a DLS collection";
    const RiffChunk* colh = root.Chunk("colh");
    const RiffChunk* lins = root.List("lins");
    const RiffChunk* ptbl = root.Chunk("ptbl");
    const RiffChunk* wvpl = root.List("wvpl");
    if (!colh || colh->size < 4 || !lins || !ptbl || !wvpl) return "lacks a chunk every DLS collection holds";
    // The identifier and the version may be absent; their size matters only when they are there.
    if (const RiffChunk* dlid = root.Chunk("dlid"); dlid && dlid->size < 16) return At("a short identifier", *dlid);
    if (const RiffChunk* vers = root.Chunk("vers"); vers && vers->size < 8) return At("a short version", *vers);
    const std::vector<const RiffChunk*> instruments = lins->Lists("ins ");
    if (Le32(file.Body(*colh), 0) > instruments.size()) return "counts more instruments than it holds";

    // The table below points into this map, so the map has to outlive it and keep its entries.
    std::map<uint64_t, Wave> waves;
    if (std::string why = ReadWaves(file, *wvpl, waves); !why.empty()) return why;
    std::vector<const Wave*> table;
    if (std::string why = ReadPoolTable(file, *ptbl, waves, table); !why.empty()) return why;
    uint64_t values = 0;
    for (const RiffChunk* ins : instruments) {
        if (std::string why = CheckInstrument(file, *ins, table, values); !why.empty()) return why;
        // Tested after each instrument, so a collection over the limit is refused without walking
        // the rest.
        if (values > kMaxDecodedValues)
            return "would decode more than " + std::to_string(kMaxDecodedValues) + " sample values";
    }
    return {};
}

}  // namespace melbrix
