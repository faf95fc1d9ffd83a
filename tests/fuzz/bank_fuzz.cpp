// Fuzz target: sound banks through the converter library as the plug-in uses it. The input
// is written to an anonymous memory file and opened by its path as a SoundFont 2 bank, or
// as a DLS collection when its RIFF form says so; every bank and program is listed, and
// every program selected and walked as the plug-in's import walks it.
#include "converter/converter_api.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" vConverter* MelbrixCreate() __asm__(CONVERTER_CREATE_ENTRY);

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

std::vector<int32_t> Ids(vConverter& converter, int32_t bank) {
    int32_t ids[conv::kListCapacity];
    if (bank < 0) converter.GetBanks(ids, conv::kListCapacity);
    else converter.GetPrograms(bank, ids, conv::kListCapacity);
    std::vector<int32_t> out;
    for (int32_t id : ids) {
        if (id == conv::kListEnd) break;
        out.push_back(id);
    }
    return out;
}

void Walk(vConvModule& module) {
    std::vector<float> left, right;
    for (int32_t i = 0; i < module.GetCount(5); ++i) {
        vConvSample* s = module.GetSample(i);
        Require(s != nullptr);
        const int32_t frames = s->GetInt(2);
        Require(frames > 0);
        vConvWaveFormat format;
        s->GetFormat(format);
        left.assign(static_cast<size_t>(frames), 0.0f);
        right.assign(static_cast<size_t>(frames), 0.0f);
        float* const buffers[] = {left.data(), format.channels > 1 ? right.data() : nullptr, nullptr};
        s->ReadFrames(buffers, 0, frames);
        for (int32_t l = 0; l < s->GetInt(0); ++l) {
            vConvLoop* loop = s->GetLoop(l);
            Require(loop && loop->GetInt(2) >= 0 && loop->GetInt(2) < loop->GetInt(4) && loop->GetInt(4) <= frames);
        }
    }
    for (int32_t i = 0; i < module.GetCount(4); ++i) {
        vConvInstrument* instrument = module.GetInstrument(i);
        Require(instrument != nullptr);
        for (int32_t layer = 0; layer < instrument->GetLayerCount(); ++layer)
            for (int32_t key = 0; key < 128; ++key) {
                const int32_t n = instrument->GetSampleAt(key, layer);
                Require(n == 0 || instrument->GetSample(n - 1) != nullptr);
            }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vConverter* const converter = MelbrixCreate();
    static const int fd = memfd_create("bank", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!converter || fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const bool dls = size >= 12 && std::memcmp(data + 8, "DLS ", 4) == 0;
    converter->SetKind(conv::kLibrary);
    if (converter->OpenFile(dls ? "dls" : "sf2", path.c_str()) != conv::kLibrary) return 0;
    for (int32_t bank : Ids(*converter, -1))
        for (int32_t program : Ids(*converter, bank)) {
            char a[conv::kNameCapacity], b[conv::kNameCapacity];
            Require(converter->GetProgramNames(bank, program, a, b, conv::kNameCapacity));
            Require(std::memchr(a, 0, sizeof a) && std::memchr(b, 0, sizeof b));
            if (converter->SelectProgram(bank, program)) Walk(*converter->GetModule());
        }
    return 0;
}
