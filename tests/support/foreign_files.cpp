/*
 * Builds small module, SoundFont and DLS files in memory, byte by byte, so that import tests need
 * no stored samples. The Put helpers append fields to a byte vector, Chunk and List wrap such
 * vectors into RIFF chunks, and each Make function returns a finished file that WriteFile can put
 * on disk. The SoundFont and DLS tables refer to each other by record index, so adding a zone,
 * generator or sample means changing the indices and closing records that count it.
 */
#include "foreign_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

// High byte first, as module files store their words: 428 (0x01AC) becomes 01 AC.
void Put16be(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Low byte first. Negative amounts go out in two's complement: -1200 is 0xFB50 and becomes 50 FB.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes exactly size bytes: longer text is cut, shorter text is filled with zeros, and text that
// fills the field gets no terminator.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// The stored size leaves out the pad byte that keeps the next chunk on an even offset: a body of 3
// bytes says 3 but takes 12 bytes with its header.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(id, id + 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

// The four-letter type is the start of the body, so it counts in the list's size. The chunks must
// already carry their own headers and padding.
std::vector<uint8_t> List(const char* type, const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body(type, type + 4);
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("LIST", body);
}

}  // namespace

std::vector<uint8_t> MakeModFile(const std::vector<ModSample>& samples) {
    std::vector<uint8_t> out;
    PutText(out, "fixture", 20);
    // The format has 31 sample headers whatever the number of samples; the unused ones get an
    // empty name and length 0.
    for (size_t i = 0; i < 31; ++i) {
        const ModSample* s = i < samples.size() ? &samples[i] : nullptr;
        PutText(out, s ? s->name : "", 22);
        // Lengths and loop points are stored in words of two frames, so 131070 frames give 65535,
        // the most the field holds.
        Put16be(out, s ? static_cast<int>(s->frames.size() / 2) : 0);
        // A signed nibble: -1 is stored as 0x0F, -8 as 0x08.
        out.push_back(static_cast<uint8_t>(s ? s->finetune & 0x0F : 0));
        out.push_back(static_cast<uint8_t>(s ? s->volume : 0));
        Put16be(out, s ? s->loopStart / 2 : 0);
        // A loop of one word means no loop, so a loopLength of 0 or 2 is written as 1.
        Put16be(out, s && s->loopLength > 2 ? s->loopLength / 2 : 1);
    }
    out.push_back(1);    // song length
    out.push_back(127);  // restart
    // Every song position names pattern 0, which is why a single pattern is stored.
    for (int i = 0; i < 128; ++i) out.push_back(0);
    PutText(out, "M.K.", 4);
    // 64 rows of 4 channels with 4 bytes per note. The note's sample number is split: its high
    // nibble shares byte 0 with the period, its low nibble is the top of byte 2.
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    constexpr int kPeriodC = 428;
    pattern[0] = static_cast<uint8_t>(kPeriodC >> 8);
    pattern[1] = static_cast<uint8_t>(kPeriodC & 0xFF);
    pattern[2] = 0x10;  // sample 1
    out.insert(out.end(), pattern.begin(), pattern.end());
    // Frames follow in header order without gaps; a reader finds each sample by adding up the
    // lengths before it.
    for (const ModSample& s : samples)
        for (int8_t f : s.frames) out.push_back(static_cast<uint8_t>(f));
    return out;
}

std::vector<uint8_t> MakeSf2File(const std::vector<Sf2Preset>& presets, int frames) {
    constexpr int kPad = 46;  // zero frames after each sample
    std::vector<uint8_t> smpl;
    // Eight frames low, then eight high: a period of 16 frames.
    for (int i = 0; i < frames; ++i) Put16(smpl, (i / 8) % 2 ? 12000 : -12000);
    for (int i = 0; i < kPad; ++i) Put16(smpl, 0);

    std::vector<uint8_t> ifil, isng, inam;
    Put16(ifil, 2);
    Put16(ifil, 1);
    PutText(isng, "EMU8000", 8);
    PutText(inam, "Fixture bank", 14);
    const auto info = List("INFO", {Chunk("ifil", ifil), Chunk("isng", isng), Chunk("INAM", inam)});
    const auto sdta = List("sdta", {Chunk("smpl", smpl)});

    // The modulator tables hold nothing but their closing record, 10 zero bytes each.
    std::vector<uint8_t> phdr, pbag, pmod(10, 0), pgen, inst, ibag, imod(10, 0), igen, shdr;
    // Each preset has one zone with one generator, so this counter serves both as the zone index
    // in phdr and as the generator index in pbag.
    int bag = 0;
    for (const Sf2Preset& p : presets) {
        PutText(phdr, p.name, 20);
        Put16(phdr, p.program);
        Put16(phdr, p.bank);
        Put16(phdr, bag);
        Put32(phdr, 0);
        Put32(phdr, 0);
        Put32(phdr, 0);
        Put16(pbag, bag);  // one generator per preset zone
        Put16(pbag, 0);
        Put16(pgen, 41);  // instrument
        Put16(pgen, 0);
        ++bag;
    }
    // A record's range ends where the next one's begins, so each table needs a closing record.
    // With two presets this one holds zone index 2, which ends the second preset's range.
    PutText(phdr, "EOP", 20);
    for (int i = 0; i < 3; ++i) Put16(phdr, i == 2 ? bag : 0);
    for (int i = 0; i < 3; ++i) Put32(phdr, 0);
    Put16(pbag, bag);
    Put16(pbag, 0);
    Put32(pgen, 0);

    PutText(inst, "Square", 20);
    Put16(inst, 0);
    PutText(inst, "EOI", 20);
    Put16(inst, 1);
    Put16(ibag, 0);
    Put16(ibag, 0);
    // The closing zone starts at generator 3, giving the only zone the three generators below. Key
    // range has to come first and sample id last.
    Put16(ibag, 3);
    Put16(ibag, 0);
    Put16(igen, 43);  // key range
    igen.push_back(36);
    igen.push_back(84);
    Put16(igen, 54);  // sample modes: loop
    Put16(igen, 1);
    Put16(igen, 53);  // sample id
    Put16(igen, 0);
    Put32(igen, 0);

    PutText(shdr, "Square wave", 20);
    Put32(shdr, 0);
    Put32(shdr, static_cast<uint32_t>(frames));
    // Loop points count from the start of smpl. With 1600 frames the loop runs from 800 to 1584,
    // 49 whole periods, so it joins without a jump; frames must be above 32 for the loop to have
    // any length.
    Put32(shdr, static_cast<uint32_t>(frames / 2));
    Put32(shdr, static_cast<uint32_t>(frames - 16));
    Put32(shdr, 22050);
    shdr.push_back(60);
    shdr.push_back(0);
    Put16(shdr, 0);
    Put16(shdr, 1);  // mono
    PutText(shdr, "EOS", 46);

    const auto pdta = List("pdta", {Chunk("phdr", phdr), Chunk("pbag", pbag), Chunk("pmod", pmod),
                                    Chunk("pgen", pgen), Chunk("inst", inst), Chunk("ibag", ibag),
                                    Chunk("imod", imod), Chunk("igen", igen), Chunk("shdr", shdr)});
    std::vector<uint8_t> body = {'s', 'f', 'b', 'k'};
    for (const auto* part : {&info, &sdta, &pdta}) body.insert(body.end(), part->begin(), part->end());
    return Chunk("RIFF", body);
}

std::vector<uint8_t> MakeStereoSf2File(int frames) {
    constexpr int kPad = 46;
    std::vector<uint8_t> smpl;
    // Of a full scale of 32768, 8192 is +0.25 and -16384 is -0.5. The constant levels let a test
    // tell the sides apart by value.
    for (int level : {8192, -16384}) {
        for (int i = 0; i < frames; ++i) Put16(smpl, level);
        for (int i = 0; i < kPad; ++i) Put16(smpl, 0);
    }
    std::vector<uint8_t> ifil;
    Put16(ifil, 2);
    Put16(ifil, 1);
    const auto info = List("INFO", {Chunk("ifil", ifil)});
    const auto sdta = List("sdta", {Chunk("smpl", smpl)});

    std::vector<uint8_t> phdr, pbag, pmod(10, 0), pgen, inst, ibag, imod(10, 0), igen, shdr;
    PutText(phdr, "Pair", 20);
    for (int v : {0, 0, 0}) Put16(phdr, v);
    for (int i = 0; i < 3; ++i) Put32(phdr, 0);
    PutText(phdr, "EOP", 20);
    for (int v : {0, 0, 1}) Put16(phdr, v);
    for (int i = 0; i < 3; ++i) Put32(phdr, 0);
    for (int v : {0, 0, 1, 0}) Put16(pbag, v);
    for (int v : {41, 0, 0, 0}) Put16(pgen, v);

    PutText(inst, "Pair", 20);
    Put16(inst, 0);
    PutText(inst, "EOI", 20);
    Put16(inst, 4);
    // Pairs of generator number and amount. The first zone is global because it names no sample
    // (53). Attack -1200 timecents is 2^-1 = 0.5 s, release 0 is 1 s, and 60 centibels are 6 dB.
    const std::vector<std::vector<std::pair<int, int>>> zones = {
        {{48, 60}, {52, 30}, {58, 64}, {34, -1200}, {37, 60}, {38, 0}},  // global
        {{17, -250}, {54, 1}, {53, 0}},                                  // left half
        {{17, 250}, {54, 1}, {53, 1}},                                   // right half
        {{43, 127 | 127 << 8}, {17, -500}, {53, 2}},                      // mono, hard left
    };
    // Counts generators across zones, so the zones start at 0, 6, 9 and 12 and the closing record
    // holds 15. The closing instrument's 4 above must match the number of zones.
    int gen = 0;
    for (const auto& zone : zones) {
        Put16(ibag, gen);
        Put16(ibag, 0);
        for (const auto& [oper, amount] : zone) {
            Put16(igen, oper);
            Put16(igen, amount);
            ++gen;
        }
    }
    Put16(ibag, gen);
    Put16(ibag, 0);
    Put32(igen, 0);

    // Left (type 4) linked to header 1, right (type 2) linked to header 0, a mono copy.
    const struct {
        // The right sample starts after the left one's frames and padding. The mono header points
        // at the left sample's data again, so no third wave is stored.
        const char* name;
        int start, type, link;
    } headers[] = {{"Pair L", 0, 4, 1}, {"Pair R", frames + kPad, 2, 0}, {"Mono", 0, 1, 0}};
    for (const auto& h : headers) {
        PutText(shdr, h.name, 20);
        Put32(shdr, static_cast<uint32_t>(h.start));
        Put32(shdr, static_cast<uint32_t>(h.start + frames));
        Put32(shdr, static_cast<uint32_t>(h.start + frames / 2));
        Put32(shdr, static_cast<uint32_t>(h.start + frames));
        Put32(shdr, 44100);
        shdr.push_back(60);
        shdr.push_back(0);
        Put16(shdr, h.link);
        Put16(shdr, h.type);
    }
    PutText(shdr, "EOS", 46);

    const auto pdta = List("pdta", {Chunk("phdr", phdr), Chunk("pbag", pbag), Chunk("pmod", pmod),
                                    Chunk("pgen", pgen), Chunk("inst", inst), Chunk("ibag", ibag),
                                    Chunk("imod", imod), Chunk("igen", igen), Chunk("shdr", shdr)});
    std::vector<uint8_t> body = {'s', 'f', 'b', 'k'};
    for (const auto* part : {&info, &sdta, &pdta}) body.insert(body.end(), part->begin(), part->end());
    return Chunk("RIFF", body);
}

std::vector<uint8_t> MakeDlsFile(const std::string& name, int bank, int program, bool drums, int frames) {
    std::vector<uint8_t> data, fmt, ptbl, rgnh, wsmp, wlnk, insh, colh, inam(name.begin(), name.end());
    inam.push_back(0);
    for (int i = 0; i < frames; ++i) Put16(data, (i / 8) % 2 ? 12000 : -12000);
    Put16(fmt, 1);  // PCM
    Put16(fmt, 1);
    Put32(fmt, 22050);
    Put32(fmt, 44100);
    Put16(fmt, 2);
    Put16(fmt, 16);
    const auto wvpl = List("wvpl", {List("wave", {Chunk("fmt ", fmt), Chunk("data", data)})});
    // Table header size, one entry, then that entry's offset into the wave pool.
    Put32(ptbl, 8);
    Put32(ptbl, 1);
    Put32(ptbl, 0);  // the first wave, at the start of the pool
    // Low and high key, low and high velocity, then options and key group.
    for (int v : {40, 70, 0, 127, 0, 0}) Put16(rgnh, v);
    Put32(wsmp, 20);
    Put16(wsmp, 60);  // unity note
    Put16(wsmp, 0);
    Put32(wsmp, 0);
    Put32(wsmp, 0);
    Put32(wsmp, 1);  // one loop
    // Loop record: its size 16, type forward, start 50, length 100. The wave therefore needs at
    // least 150 frames.
    for (uint32_t v : {16u, 0u, 50u, 100u}) Put32(wsmp, v);
    Put16(wlnk, 0);
    Put16(wlnk, 0);
    Put32(wlnk, 1);
    // Index into ptbl, which leads to the only wave.
    Put32(wlnk, 0);
    Put32(insh, 1);
    // The bank select value sits in bits 8 and up, the drum flag in bit 31: bank 1 with drums
    // gives 0x80000100.
    Put32(insh, static_cast<uint32_t>(bank) << 8 | (drums ? 0x80000000u : 0u));
    Put32(insh, static_cast<uint32_t>(program));
    const auto region = List("rgn ", {Chunk("rgnh", rgnh), Chunk("wsmp", wsmp), Chunk("wlnk", wlnk)});
    const auto lins = List("lins", {List("ins ", {Chunk("insh", insh), List("lrgn", {region}),
                                                  List("INFO", {Chunk("INAM", inam)})})});
    Put32(colh, 1);
    std::vector<uint8_t> body = {'D', 'L', 'S', ' '};
    for (const auto& part : {Chunk("colh", colh), lins, Chunk("ptbl", ptbl), wvpl})
        body.insert(body.end(), part.begin(), part.end());
    return Chunk("RIFF", body);
}

// Replaces an existing file, and throws if it cannot be opened or the write fails, so a test stops
// here rather than at the import.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testing_support
