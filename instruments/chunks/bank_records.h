#pragma once
// The two records at the head and the tail of the plug-in's bank chunk, held by the plug-in
// object from its creation: the bank header (library name, instance id, link id, the
// selection of the last sync command) and the library path block (the start-up path).
// They are stored field by field at the offsets given with each field.
#include <cstdint>

struct vBankHeader {
    static constexpr uint32_t kSize = 292;
    static constexpr int32_t kNameBytes = 64;

    uint32_t size = kSize;                      // 0
    char magic[4] = {'q', 'd', 'b', 'r'};       // 4
    uint32_t instrumentCount = 0;               // 8: instrument chunks that follow
    uint8_t reserved12[128] = {};               // 12: kept, not interpreted
    int32_t selectedInstrument = 0;             // 140: row of the last sync command
    int32_t selectedBank = 0;                   // 144
    char libraryName[kNameBytes] = {};          // 148: zero-terminated, from the hub
    uint8_t reserved212[64] = {};               // 212: kept, not interpreted
    double instanceId = 0.0;                    // 276: creation stamp from the hub
    double linkId = 0.0;                        // 284: stamp of the instance whose library plays; 0 = own
};

struct vLibraryPathBlock {
    static constexpr uint32_t kSize = 1032;
    static constexpr int32_t kPathBytes = 1024;

    uint32_t size = kSize;                      // 0
    char magic[4] = {'q', 'd', 'b', 'r'};       // 4
    char path[kPathBytes] = {};                 // 8: start-up path; empty for a library in the chunk
};
