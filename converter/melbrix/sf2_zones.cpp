/*
 * Turns a SoundFont's preset and instrument tables into the zones that sound for a given bank and
 * program. The constructor decodes both levels with one loop into owners and their zones, a global
 * zone going first. Resolving then pairs the zones of a preset with those of the instruments they
 * name, layers the values and drops pairs whose key or velocity ranges do not meet. After
 * construction the tables held here are only read.
 */
#include "sf2_zones.h"

#include <libgig/RIFF.h>
#include <libgig/SF.h>

#include <algorithm>
#include <cstring>

namespace melbrix {

namespace {

using namespace sf2gen;

constexpr size_t kHeaderSize = 38;      // phdr record
constexpr size_t kInstrumentSize = 22;  // inst record
constexpr size_t kBagSize = 4;
constexpr size_t kGenSize = 4;
constexpr size_t kHeaderBagAt = 24;
constexpr size_t kInstrumentBagAt = 20;
constexpr int32_t kFullRange = 0x7F00;  // keys or velocities 0..127
// In seconds this is 2 to the power -12000/1200, about a millisecond.
constexpr int32_t kNoTime = -12000;     // timecents of an envelope stage that takes no time
constexpr int32_t kKeyNumber = 46, kVelocity = 47, kScaleTuning = 56, kFilterCutoff = 8;

// Generators a preset zone may not add to: ranges, links and the ones the format keeps to
// instruments (sample offsets, modes, fixed key and velocity, exclusive class, root key).
bool PresetAdds(int32_t g) {
    return !(g == kInstrument || g == kSampleId || g == kKeyRange || g == kVelRange || g == kSampleModes ||
             g == kOverridingRootKey || g == kKeyNumber || g == kVelocity || g == 57 || (g >= 0 && g <= 4) ||
             g == 12 || g == kStartLoopCoarseOffset || g == kEndLoopCoarseOffset);
}

// Used where neither the local nor the global instrument zone sets a generator. The -1 lies
// outside 0..127, so an absent key or velocity differs from a given one.
int32_t Default(int32_t g) {
    switch (g) {
        case kDelayVolEnv: case kAttackVolEnv: case kHoldVolEnv: case kDecayVolEnv: case kReleaseVolEnv:
        case 25: case 26: case 27: case 28: case 30: case 21: case 23: return kNoTime;
        case kKeyRange: case kVelRange: return kFullRange;
        case kOverridingRootKey: case kKeyNumber: case kVelocity: return -1;
        case kScaleTuning: return 100;
        case kFilterCutoff: return 13500;
        default: return 0;
    }
}

// A view into memory that the libgig chunk holds; it is not freed here. Reads are unchecked, so
// callers keep positions inside size.
struct Bytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(data[at] | data[at + 1] << 8); }
};

// A missing list, a missing chunk and data that does not load all end as size 0, which the
// constructor sees as a table without records.
Bytes Chunk(RIFF::List* pdta, uint32_t id) {
    RIFF::Chunk* chunk = pdta ? pdta->GetSubChunk(id) : nullptr;
    if (!chunk) return {};
    const void* data = chunk->LoadChunkData();
    return {static_cast<const uint8_t*>(data), data ? static_cast<size_t>(chunk->GetSize()) : 0};
}

// Bag index of record i of a header table (records of `size` bytes, bag index at `at`).
size_t BagOf(const Bytes& headers, size_t size, size_t at, size_t i) { return headers.U16(i * size + at); }

// Intersects the range r (low byte low, high byte high) into low..high.
void Narrow(int32_t r, int32_t& low, int32_t& high) {
    // A range of 0x4830 has low 0x30 = 48 and high 0x48 = 72.
    low = std::max(low, r & 0xFF);
    high = std::min(high, (r >> 8) & 0xFF);
}

}  // namespace

Sf2Zones::Sf2Zones(RIFF::File& riff) {
    RIFF::List* pdta = riff.GetSubList(LIST_TYPE_PDTA);
    // Presets and instruments have the same three-table layout, so row 0 and row 1 can go through
    // one loop that differs only in record size, bag position and final generator.
    const Bytes tables[2][3] = {
        {Chunk(pdta, CHUNK_ID_PHDR), Chunk(pdta, CHUNK_ID_PBAG), Chunk(pdta, CHUNK_ID_PGEN)},
        {Chunk(pdta, CHUNK_ID_INST), Chunk(pdta, CHUNK_ID_IBAG), Chunk(pdta, CHUNK_ID_IGEN)},
    };
    for (int kind = 0; kind < 2; ++kind) {
        const Bytes& headers = tables[kind][0];
        const Bytes& bags = tables[kind][1];
        const Bytes& gens = tables[kind][2];
        const size_t size = kind == 0 ? kHeaderSize : kInstrumentSize;
        const size_t at = kind == 0 ? kHeaderBagAt : kInstrumentBagAt;
        const int32_t terminal = kind == 0 ? kInstrument : kSampleId;
        const size_t owners = headers.size / size;  // the last record only ends the table
        const size_t bagCount = bags.size / kBagSize;
        const size_t genCount = gens.size / kGenSize;
        std::vector<Owner>& out = kind == 0 ? presets : instruments;
        // Written as i + 1 < owners because owners - 1 would wrap around for an empty table.
        for (size_t i = 0; i + 1 < owners; ++i) {
            // An owner is added even if it ends up without zones: preset zones name instruments by
            // record number, so positions in the list must match the table.
            Owner& owner = out.emplace_back();
            if (kind == 0) {
                owner.program = headers.U16(i * size + 20);
                owner.bank = headers.U16(i * size + 22);
            }
            const size_t first = BagOf(headers, size, at, i);
            // The last bag only closes the table. Stopping before it keeps the read of bag b + 1
            // below inside the data.
            const size_t end = std::min(BagOf(headers, size, at, i + 1), bagCount > 0 ? bagCount - 1 : 0);
            for (size_t b = first; b < end; ++b) {
                const size_t genFirst = bags.U16(b * kBagSize);
                const size_t genEnd = std::min<size_t>(bags.U16((b + 1) * kBagSize), genCount);
                Zone zone;
                int32_t last = -1;
                for (size_t g = genFirst; g < genEnd; ++g) {
                    const int32_t oper = gens.U16(g * kGenSize);
                    // Unknown generators are skipped before they can index the arrays, and they do
                    // not count as the zone's last one.
                    if (oper < 0 || oper >= kCount) continue;
                    const uint16_t raw = gens.U16(g * kGenSize + 2);
                    // Ranges and links keep their raw unsigned value, so a sample number of 40000
                    // stays 40000; other amounts are signed, and 0xFFFF becomes -1.
                    zone.value[oper] = oper == kKeyRange || oper == kVelRange || oper == terminal
                                           ? raw : static_cast<int16_t>(raw);
                    zone.set[oper] = true;
                    last = oper;
                }
                // A zone counts as playable when its last known generator names an instrument or
                // sample. Failing that, the owner's first zone becomes the global one, even when
                // empty, and a later one is dropped.
                if (last == terminal) {
                    owner.zones.push_back(zone);
                } else if (b == first) {
                    owner.zones.push_back(zone);
                    owner.hasGlobal = true;
                }
            }
        }
    }
}

std::vector<Sf2Zone> Sf2Zones::Resolve(int32_t bank, int32_t program) const {
    std::vector<Sf2Zone> out;
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const Owner& o) { return o.bank == bank && o.program == program; });
    if (found == presets.end()) return out;
    const Owner& p = *found;
    // With a global zone present, index 0 holds it, and it makes no sound of its own.
    for (size_t pz = p.hasGlobal ? 1 : 0; pz < p.zones.size(); ++pz) {
        const Zone& local = p.zones[pz];
        const Zone* global = p.hasGlobal ? &p.zones[0] : nullptr;
        // Within the preset a local value replaces the global one; the two are not added. The
        // fallbacks are neutral: 0 changes no sum and the full range narrows nothing.
        auto presetValue = [&](int32_t g) {
            if (local.set[g]) return local.value[g];
            return global && global->set[g] ? global->value[g] : (g == kKeyRange || g == kVelRange ? kFullRange : 0);
        };
        const int32_t index = local.value[kInstrument];
        // An instrument number beyond the table skips this preset zone and leaves the others in
        // place.
        if (index < 0 || static_cast<size_t>(index) >= instruments.size()) continue;
        const Owner& instrument = instruments[index];
        for (size_t iz = instrument.hasGlobal ? 1 : 0; iz < instrument.zones.size(); ++iz) {
            const Zone& il = instrument.zones[iz];
            const Zone* ig = instrument.hasGlobal ? &instrument.zones[0] : nullptr;
            Sf2Zone zone;
            for (int32_t g = 0; g < kCount; ++g) {
                // Local instrument value first, then global, then default. A decay left at -12000
                // with a preset addition of 1200 resolves to -10800.
                zone.value[g] = il.set[g] ? il.value[g] : ig && ig->set[g] ? ig->value[g] : Default(g);
                if (PresetAdds(g)) zone.value[g] += presetValue(g);
            }
            zone.sample = il.value[kSampleId];
            // Instrument keys 48..72 and preset keys 60..127 leave 60..72. The value array keeps
            // the instrument's range alone, so the intersection is found only in the low and high
            // fields.
            Narrow(zone.value[kKeyRange], zone.keyLow, zone.keyHigh);
            Narrow(zone.value[kVelRange], zone.velLow, zone.velHigh);
            Narrow(presetValue(kKeyRange), zone.keyLow, zone.keyHigh);
            Narrow(presetValue(kVelRange), zone.velLow, zone.velHigh);
            // Ranges that do not overlap leave low above high, and such a pair can sound for no
            // key or velocity.
            if (zone.keyLow > zone.keyHigh || zone.velLow > zone.velHigh) continue;
            out.push_back(zone);
        }
    }
    return out;
}

}  // namespace melbrix
