#pragma once
// The two settings records the plug-in keeps in the current user's registry, under
// HKEY_CURRENT_USER "Software\Quendlor\Config", as binary values of fixed size:
//   "BrovantaFormCfg"    editor settings, 272 bytes (what the list browser showed last)
//   "BrovantaHardSet"    hardware settings, 280 bytes (tick length, base tone, switches)
//   "BrovantaHardSetQD"  the hardware settings of the tracker host's edition
// The records live in memory as named fields and are stored byte by byte, little-endian,
// at the offsets given with each field.
//
// Threads: registry access runs on the user-interface thread or the host's non-audio
// threads; it does file I/O and may block.
#include <cstdint>

class vSampConfig;

// The editor settings record.
struct FormCfgRecord {
    static constexpr uint16_t kSize = 272;
    static constexpr int32_t kPathBytes = 262;

    uint16_t size = kSize;             // 0: a refused value was read
    char listPath[kPathBytes] = {};    // 2: list file of the browser, zero-terminated
    int32_t objectRow = 0;             // 264: selected row of the object list
    int32_t groupRow = 0;              // 268: selected row of the group list
};

// The hardware settings record.
struct HardSetRecord {
    static constexpr uint16_t kSize = 280;
    static constexpr int32_t kPathBytes = 260;

    uint16_t size = kSize;              // 0
    uint16_t unused2 = 0;               // 2
    int32_t tickLength = 128;           // 4: samples per control tick; 0 or less means 0.002 s
    int32_t unused8 = 0;                // 8
    char baseTonePath[kPathBytes] = {}; // 12: ".wav" or ".qdi" file, zero-terminated
    uint8_t keyboardPanel = 1;          // 272: keyboard panel shown
    uint8_t useLetters = 0;             // 273: "Use letters"
    uint8_t autoLoadInstrument = 1;     // 274: "Auto load instrument to editor"
    uint8_t shiftDownCursor = 1;        // 275: "Shift down cursor"
    int32_t unused276 = 0;              // 276
};

// The record as stored, and back.
void FormCfgToBytes(const FormCfgRecord& record, uint8_t (&bytes)[FormCfgRecord::kSize]);
void FormCfgFromBytes(const uint8_t (&bytes)[FormCfgRecord::kSize], FormCfgRecord& record);
void HardSetToBytes(const HardSetRecord& record, uint8_t (&bytes)[HardSetRecord::kSize]);
void HardSetFromBytes(const uint8_t (&bytes)[HardSetRecord::kSize], HardSetRecord& record);

// Reads or writes one record under the value name. A key that cannot be opened leaves the
// record as it is; so does a missing value. A stored value that is not binary (text or
// number) or is longer than the record is refused and zeros the record in memory; a
// shorter one fills the start of the record and leaves the rest. A failed write leaves
// the record in memory unchanged. True when the value was read or written.
bool TransferFormCfg(const char* valueName, FormCfgRecord& record, bool write);
bool TransferHardSet(const char* valueName, HardSetRecord& record, bool write);

// "BrovantaHardSetQD" in the tracker host's edition, else "BrovantaHardSet".
const char* HardSetValueName(const vSampConfig& config);

inline constexpr char kFormCfgValueName[] = "BrovantaFormCfg";
