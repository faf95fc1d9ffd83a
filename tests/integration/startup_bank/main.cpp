// Writes a bank chunk of an empty library whose start-up path names a file or folder:
//   startup_bank_maker OUT.chunk PATH
#include "engine/host_interface/tolvsampler.h"
#include "storage/files/mfile.h"

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3 || std::strlen(argv[2]) >= sizeof(vLibraryPathBlock::path)) {
        std::fprintf(stderr, "usage: startup_bank_maker OUT.chunk PATH\n");
        return 2;
    }
    vSampler sampler;
    std::strcpy(sampler.pathBlock.path, argv[2]);
    void* data = nullptr;
    const VstInt32 size = sampler.getChunk(&data, false);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(static_cast<const char*>(data), size);
    return out ? 0 : 1;
}
