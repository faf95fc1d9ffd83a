/*
 * Moves the settings records between memory and the registry through a byte image of fixed size.
 * Transfer does the work for both kinds: it opens the key and encodes the record, then either
 * writes that image or lays the stored value over it and decodes the result. The converters of a
 * pair have to agree on each offset, or a saved record reads back changed. vSampConfig loads and
 * saves by way of a local copy of its record.
 */
#include "registry_settings.h"

#include "shared_records.h"
#include "tolvsampler.h"
#include "platform/win/system/registry.h"
#include "storage/packed/record_image.h"

#include <cstring>

namespace {

constexpr char kConfigKey[] = "Software\\Quendlor\\Config";
constexpr char kHardSetValueName[] = "BrovantaHardSet";
constexpr char kHostEditionHardSetValueName[] = "BrovantaHardSetQD";

// Opens the settings key, creating it when it is missing (also for reading).
class ConfigKey {
public:
    ConfigKey() {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~ConfigKey() {
        if (key_) RegCloseKey(key_);
    }
    ConfigKey(const ConfigKey&) = delete;
    ConfigKey& operator=(const ConfigKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

enum class ReadOutcome { read, untouched, refused };

// Copies a stored binary value of at most size bytes over the start of bytes.
ReadOutcome ReadBinary(HKEY key, const char* valueName, uint8_t* bytes, DWORD size) {
    DWORD type = 0;
    DWORD stored = 0;
    // Asks for type and length alone, so that an unsuitable value is refused before its data is
    // fetched.
    const LONG status = RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &stored);
    if (status == ERROR_FILE_NOT_FOUND) return ReadOutcome::untouched;
    // Only binary values (and types the registry component does not know) are records.
    if (status != ERROR_SUCCESS || type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD || stored > size)
        return ReadOutcome::refused;
    // As large as the larger record, 280 bytes, so it serves either. The data lands here first,
    // which leaves the caller's bytes as they were if the second query fails.
    uint8_t buffer[HardSetRecord::kSize > FormCfgRecord::kSize ? HardSetRecord::kSize : FormCfgRecord::kSize];
    // The value can change between the two queries, so this one is bounded by the size again.
    DWORD got = size;
    if (RegQueryValueExA(key, valueName, nullptr, &type, buffer, &got) != ERROR_SUCCESS || got > size)
        return ReadOutcome::refused;
    std::memcpy(bytes, buffer, got);
    return ReadOutcome::read;
}

// N is deduced from the converters' array parameters, which ties the image and the length written
// to the record's stored size.
template <class Record, size_t N>
bool Transfer(const char* valueName, Record& record, bool write, void (*toBytes)(const Record&, uint8_t (&)[N]),
              void (*fromBytes)(const uint8_t (&)[N], Record&)) {
    const ConfigKey key;
    if (!key.get()) return false;
    uint8_t bytes[N];
    // Needed for reading too: a shorter stored value covers only the start of the image. If 100
    // bytes are stored, bytes 0 to 99 come from the registry and the rest decode to what the
    // record held before.
    toBytes(record, bytes);
    if (write) return RegSetValueExA(key.get(), valueName, 0, REG_BINARY, bytes, N) == ERROR_SUCCESS;

    switch (ReadBinary(key.get(), valueName, bytes, N)) {
    case ReadOutcome::untouched:
        return false;
    case ReadOutcome::refused:
        // The record becomes all zeros, not its defaults: size 0 marks the refusal, and in the
        // hardware record the switches that start as 1 go off.
        std::memset(bytes, 0, N);
        fromBytes(bytes, record);
        return false;
    case ReadOutcome::read:
        break;
    }
    fromBytes(bytes, record);
    return true;
}

}  // namespace

void FormCfgToBytes(const FormCfgRecord& record, uint8_t (&bytes)[FormCfgRecord::kSize]) {
    RecordImage out(bytes);
    out.PutU16(0, record.size);
    // The path fills bytes 2 to 263, so the first row number follows at 264 without a gap.
    out.PutBytes(2, record.listPath, FormCfgRecord::kPathBytes);
    out.PutI32(264, record.objectRow);
    out.PutI32(268, record.groupRow);
}

void FormCfgFromBytes(const uint8_t (&bytes)[FormCfgRecord::kSize], FormCfgRecord& record) {
    const RecordReader in(bytes);
    record.size = in.U16(0);
    in.Bytes(2, record.listPath, FormCfgRecord::kPathBytes);
    record.objectRow = in.I32(264);
    record.groupRow = in.I32(268);
}

void HardSetToBytes(const HardSetRecord& record, uint8_t (&bytes)[HardSetRecord::kSize]) {
    RecordImage out(bytes);
    out.PutU16(0, record.size);
    out.PutU16(2, record.unused2);
    out.PutI32(4, record.tickLength);
    out.PutI32(8, record.unused8);
    out.PutBytes(12, record.baseTonePath, HardSetRecord::kPathBytes);
    // The path ends at 12 + 260 = 272. The four switches take one byte each, and the last number
    // at 276 completes the 280 bytes.
    bytes[272] = record.keyboardPanel;
    bytes[273] = record.useLetters;
    bytes[274] = record.autoLoadInstrument;
    bytes[275] = record.shiftDownCursor;
    out.PutI32(276, record.unused276);
}

void HardSetFromBytes(const uint8_t (&bytes)[HardSetRecord::kSize], HardSetRecord& record) {
    const RecordReader in(bytes);
    record.size = in.U16(0);
    record.unused2 = in.U16(2);
    record.tickLength = in.I32(4);
    record.unused8 = in.I32(8);
    in.Bytes(12, record.baseTonePath, HardSetRecord::kPathBytes);
    record.keyboardPanel = bytes[272];
    record.useLetters = bytes[273];
    record.autoLoadInstrument = bytes[274];
    record.shiftDownCursor = bytes[275];
    record.unused276 = in.I32(276);
}

bool TransferFormCfg(const char* valueName, FormCfgRecord& record, bool write) {
    return Transfer(valueName, record, write, FormCfgToBytes, FormCfgFromBytes);
}

bool TransferHardSet(const char* valueName, HardSetRecord& record, bool write) {
    return Transfer(valueName, record, write, HardSetToBytes, HardSetFromBytes);
}

// Loading and saving both take the name from here, so hostEdition has to be settled before either
// runs, or the other edition's value is used.
const char* HardSetValueName(const vSampConfig& config) {
    return config.hostEdition ? kHostEditionHardSetValueName : kHardSetValueName;
}

void vSampConfig::LoadHardSet() {
    // Read beside the record: the registry is not read under the lock.
    HardSetRecord read = HardSetOf(*this);
    // The result is not needed: a missing key or value leaves the copy as it was and a refused
    // value zeros it, and the copy is taken over in each case.
    TransferHardSet(HardSetValueName(*this), read, false);
    ChangeHardSet(*this, [&read](HardSetRecord& record) { record = read; });
}

void vSampConfig::SaveHardSet() {
    HardSetRecord written = HardSetOf(*this);
    TransferHardSet(HardSetValueName(*this), written, true);
}
