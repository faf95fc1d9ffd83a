#pragma once
// FPACK: the packed object file as an object. It opens or creates an image through a
// file object (its own disk or memory file, or any xFile it is given), keeps the header
// and the whole catalog in memory and writes every change through at once, so that the
// image is complete after every successful call.
//
// Objects are named byte blocks with a value type (QX::vTYPES), optionally packed, each
// in a pocket: the current pocket is 0 (default), a pocket id, -1 (none: nothing is
// visible) or -2 (all). Operations return a success flag, keep the code of the last error
// in lastError and send their messages to an optional receiver. None throws.
//
// A catalog read from an image is checked before it is used: every entry's sizes are
// non-negative, its body lies between the header and the catalog, and a plain
// body holds its value; an image with a bad entry is refused when it is opened.
#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "storage/dfile.h"
#include "storage/fpack_format.h"
#include "storage/mfile.h"
#include "storage/packer.h"
#include "storage/tmem.h"
#include "storage/vtypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Receives the packet's message texts.
class FPackMessageReceiver {
public:
    virtual ~FPackMessageReceiver() = default;
    virtual void Receive(const char* text, int a, int b) = 0;
};

class FPACK : public FOBJECT {
public:
    using HEADER = FpackHeader;

    static constexpr int kDiskMode = 0;
    static constexpr int kMemoryMode = 1;
    static constexpr int kDefaultMaxObjects = 10000;
    static constexpr int kMaxNameLength = ONEOBJECTDESCRIPTOR::kNameSize - 1;
    static constexpr int32_t kNoPocket = -1;
    static constexpr int32_t kAllPockets = -2;
    static constexpr const char* kDefaultID = "TOLV";
    static constexpr const char* kPocketsInfoName = "__pocketsInfo";

    // Codes of lastError.
    enum Error : uint8_t {
        kNoError = 0,
        kNotFound = 1,
        kNoTextForm = 2,
        kReadOnly = 3,
        kTypeMismatch = 4,
        kNameTooLong = 5,
        kWriteFailed = 6,  // also: the caller's buffer is too small
        kReadFailed = 7,   // also: no packer, or unpacking failed
    };

    // Builds the packet for the mode (0 disk, 1 memory, other: no storer) and opens name.
    FPACK(const AnsiString& name, const char* id, int mode);
    explicit FPACK(int mode);
    FPACK(const FPACK&) = delete;
    FPACK& operator=(const FPACK&) = delete;
    ~FPACK() override;

    void InitializeFilePacket(int mode);
    void SetMaxStabilityAndLowSpeed(bool on) { maxStability = on; }
    void SetPacker(TPacker* p) { packer = p; }
    // Closes the current storer (without deleting it) and takes the new one.
    void SetStorer(xFile* file);
    bool SetName(const AnsiString& newName);
    void Free();
    void Message(const char* text);

    // The image.
    bool Open(const AnsiString& fileName, const char* id, int maxObjects, bool alreadyOpen);
    bool CreateNew(const AnsiString& fileName, const char* id, int unused = 0);
    bool ReadCatalog(xFile* file, int32_t offset, int count);
    bool WriteCatalog(xFile* file, int32_t offset, int count);
    bool UpdateHeader(xFile* file);
    void ReallocObjectsDescr(int n);
    int32_t ObjectCount() const { return header.count; }

    // Objects of the current pocket.
    bool AddObject(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName);
    bool UpdateObject(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName);
    // Reads the value into buffer; size -1 declares the buffer large enough for the
    // stored size. checkOk, when given, tells whether the checksum matches.
    bool GetObject(const AnsiString& objectName, void* buffer, int32_t size, bool* checkOk);
    bool GetObjBody(const AnsiString& objectName, TMEM* target);
    int GetObjBody(const AnsiString& objectName, xFile* target);
    int GetNumObjectByName(const AnsiString& objectName) const;
    ONEOBJECTDESCRIPTOR* GetObjectRecByName(const AnsiString& objectName);
    // -2: the entry at lastIndex.
    ONEOBJECTDESCRIPTOR* GetObjectRecByNum(int index);
    bool DeleteObject(const AnsiString& objectName);
    // Compacts the image: the deleted bodies and entries go.
    bool RemoveDeleted();
    // CRC-16 of at most 65535 bytes, sign-extended from 16 bits.
    static int64_t GenerateCheckSum(const void* data, int64_t length);

    // Pockets.
    bool SetPocket(const char* pocketName, int id, bool create, bool save);
    void ForcePocket(const AnsiString& pocketName) { SetPocket(pocketName.c_str(), -1, true, true); }
    static int64_t GenerateIndividualCode(const char* pocketName);
    bool SavePocketsInfo();
    bool LoadPocketsInfo();
    AnsiString GetPocketsString();

    // Typed values of the current pocket.
    qx GetStringValue(const AnsiString& objectName, const char* format, bool swap);
    long double GetFloatValue(const AnsiString& objectName);
    // A null text deletes the object. The stored type decides the conversion; a new name
    // is written as "STRING".
    bool UpdateVarByTextValue(const AnsiString& objectName, const char* text, QX::vTYPES type, bool fixedSize,
                              bool swap);

    // The current name and its operators.
    FPACK& operator[](const AnsiString& key);
    FPACK& operator[](const char* key);
    FPACK& operator<<(const AnsiString& text);
    FPACK& operator<<(const long double value);
    FPACK& operator<<(const TMEM& data);
    FPACK& UpdateCompressed(const qx& text, const AnsiString& packerName);
    FPACK& operator>>(AnsiString& text);
    FPACK& operator>>(qx& text);
    FPACK& operator>>(bool& value);
    FPACK& operator>>(int& value);
    FPACK& operator>>(TMEM& data);
    template <class T>
    FPACK& GetIntTo(T& value) {
        value = static_cast<T>(static_cast<int>(ClampToInt(GetFloatValue(currentKey))));
        return *this;
    }

    bool maxStability = true;
    int32_t pocket = 0;
    TPacker* packer = nullptr;
    FPackMessageReceiver* messageSink = nullptr;
    dFile diskFile;
    mFile memoryFile;
    xFile* storer = nullptr;
    FOBJLIST<FOBJECT> pockets;
    TCompressor compressor;
    HEADER header;
    std::vector<ONEOBJECTDESCRIPTOR> catalog;
    // Object sequence and index-record layout of generated memory images; empty: none.
    std::string sequenceText;
    std::string indexStructure;
    uint8_t lastError = kNoError;
    int32_t lastIndex = -1;
    bool changed = false;
    bool trackChanges = false;
    AnsiString currentKey;

private:
    bool Visible(const ONEOBJECTDESCRIPTOR& entry) const;
    bool EntryFits(const ONEOBJECTDESCRIPTOR& entry, int32_t imageSize) const;
    bool UpdateInPlace(ONEOBJECTDESCRIPTOR& entry, const void* data, int32_t size);
    bool ChecksumMatches(const ONEOBJECTDESCRIPTOR& entry, const char* value, int32_t length) const;
    // Reads the value into a zero-filled buffer of its size + 1; null when missing.
    const ONEOBJECTDESCRIPTOR* ReadValue(const AnsiString& objectName, std::vector<char>& value);
    void MarkChanged() {
        if (trackChanges) changed = true;
    }
    static long double ClampToInt(long double v);
};
