#pragma once
// FPACK: the packed object file as an object. It opens or creates an image through a
// file object (its own disk or memory file, or any xFile it is given), keeps the header
// and the whole catalog in memory and writes every change through at once, so that the
// image is complete after every successful call; while a WriteBatch lives, the header and
// catalog are written once, when it ends. Names are found through an index of the catalog.
//
// Objects are named byte blocks with a value type (QX::vTYPES), optionally packed, each
// in a pocket: the current pocket is 0 (default), a pocket id, -1 (none: nothing is
// visible) or -2 (all). Operations return a success flag, keep the code of the last error
// in lastError and send their messages to an optional receiver. None throws.
//
// A catalog read from an image is checked before it is used: every entry's sizes are
// non-negative, its body lies between the header and the catalog, and a plain
// body holds its value; an image with a bad catalog or entry is refused when it is
// opened, with lastError 7. A packet whose Open refused an image writes nothing over it
// until an Open or CreateNew succeeds (or it takes another storer).
//
// Outside a batch, a change counts as written only once its write-out succeeded (the
// storer's WriteError, xfile.h), and it is committed to the disk once, with maxStability,
// when its header is written. Until the header
// names the new catalog, the image still reads as it did: what the change overwrites of it
// (its catalog, a body rewritten in place or moved by compaction) is first copied past the
// ends of both images and the header names that copy. A call that fails leaves the image
// readable with its former objects and values, and the packet holding them; one that
// succeeds leaves it ending right after its catalog, its bodies back to back as before.
#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "storage/files/dfile.h"
#include "fpack_format.h"
#include "storage/files/mfile.h"
#include "packer.h"
#include "storage/memory/tmem.h"
#include "storage/values/vtypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Receives the packet's message texts.
class FPackMessageReceiver {
public:
    virtual ~FPackMessageReceiver() = default;
    virtual void Receive(const char* text, int a, int b) = 0;
};

// Visits catalog entries for FPACK::FillCatalog.
class TFPCataloger {
public:
    virtual ~TFPCataloger() = default;
    virtual void OnObject(ONEOBJECTDESCRIPTOR* entry) = 0;
};

class TRangeHolder;

class FPACK : public FOBJECT {
public:
    using HEADER = FpackHeader;

    static constexpr int kDiskMode = 0;
    static constexpr int kMemoryMode = 1;
    static constexpr int kDefaultMaxObjects = 10000;
    // What the packed objects of one file may unpack to together (kMaxUnpackedTotal): a
    // file whose catalog declares more is refused whole by Open. Each object unpacks into
    // exactly its declared size, and no more than zlib can make of its stored bytes.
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
    // Cuts the file at the offset and appends the catalog there, then writes it out (Flush with
    // maxStability): false when any of that failed. Not protected against failure as the
    // object operations are (a failure may leave the image unreadable).
    bool WriteCatalog(xFile* file, int32_t offset, int count);
    bool UpdateHeader(xFile* file);
    void ReallocObjectsDescr(int n);
    int32_t ObjectCount() const { return header.count; }
    // The declared sizes of the packed objects held, summed: what Open bounds.
    int64_t UnpackedTotal() const;

    // Many writes at the cost of their bodies: while a batch lives, the header and the
    // catalog stay in memory, and a name written again leaves its old entry deleted in the
    // catalog; the last batch to end compacts the image when that is due and writes them. The
    // image is incomplete meanwhile (its bodies are in place, its catalog is not): it must not
    // be read or copied as a file until then. Batches may nest.
    class WriteBatch {
    public:
        explicit WriteBatch(FPACK& pack);
        // Ends the batch unless End did.
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        // Ends the batch; false, with lastError, when what it held back could not be written.
        bool End();

    private:
        FPACK* pack_;
    };

    // Objects of the current pocket.
    bool AddObject(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName);
    bool UpdateObject(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName);
    // Reads the value into buffer; size -1 declares the buffer large enough for the
    // stored size. checkOk, when given, tells whether the checksum matches.
    bool GetObject(const AnsiString& objectName, void* buffer, int32_t size, bool* checkOk);
    bool GetObjBody(const AnsiString& objectName, TMEM* target);
    int GetObjBody(const AnsiString& objectName, xFile* target);
    // Lookups by name find live objects only: a deleted entry keeps its place in the
    // catalog until compaction but is no longer found, read or updated by its name.
    int GetNumObjectByName(const AnsiString& objectName) const;
    ONEOBJECTDESCRIPTOR* GetObjectRecByName(const AnsiString& objectName);
    // -2: the entry at lastIndex (deleted entries included).
    ONEOBJECTDESCRIPTOR* GetObjectRecByNum(int index);
    // Marks the object deleted in the catalog; the mark reaches the image with the next
    // catalog write. Writing the name again adds a new object and compacts the image. A
    // larger value moves the same way; when the compaction after such a write fails (another
    // object's body cannot be read), the value is still written: the call answers true, with
    // the compaction's lastError and message, and the deleted body stays until a compaction
    // succeeds.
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

    // Copying, listing and bulk operations (fpack_bulk.cpp). Name masks are wildcard masks
    // ('*', '?'; an empty mask matches only an empty name) unless they are called prefix
    // masks (IsMaskEqual).
    //
    // Copies one object of the current pocket with its catalog data (read-only flag,
    // attribute, address, declared size), into the source's pocket with withPocket, else
    // into the target's current pocket. False only for no current pocket or a missing name;
    // a copy the target refuses is reported by message.
    bool CopyObjectTo(FPACK& target, const AnsiString& objectName, bool withPocket);
    // The comma-separated names, or with an empty text every object of the current pocket.
    bool CopyObjectsTo(FPACK& target, const qx& names);
    // Every live object of the source's current pocket, each into its own pocket here.
    FPACK& operator&=(FPACK& source);
    // Stores the source's whole image as the object (type NODETYPE).
    bool AddPacket(FPACK* source, const char* objectName, const char* packerName);
    // Makes the target's image the one stored in the object. A value that is not a valid
    // image is refused and the target keeps what it holds.
    bool GetPacket(FPACK* target, const char* objectName);
    // The whole image into a buffer of bufferSize bytes: its length, or 0 when it cannot be
    // read or does not fit.
    int32_t GetBody(char* buffer, int32_t bufferSize);
    // Checksum of the first bytes (at most 65535) of the body area; 0 when it is empty.
    int64_t GetBodyCRC();
    // Saves the image as the named disk file (replaced whole: storage/files/replace_file.h).
    bool SaveToDisk(const AnsiString& fileName);
    // Copies the packet's own disk file (as last written) to the named file, replaced whole.
    bool CreateCopy(const AnsiString& fileName);
    // CreateCopy, then the packet takes the new name; the storer stays on the old file.
    bool SaveAs(const AnsiString& fileName);
    bool RenameObject(const AnsiString& oldName, const AnsiString& newName);
    // The entries of the current pocket (any with -2) of the type (any with -1) whose names
    // match the prefix mask, deleted ones included; true when any was passed.
    bool FillCatalog(TFPCataloger* cataloger, const char* mask, int type);
    // Appends the names of the current pocket's entries (deleted ones included) matching mask.
    void CreateListOfObjects(const AnsiString& mask, FOBJLIST<qx>& list);
    // Deletes the matching objects of the current pocket; unless keepDeleted, compacts the
    // image and returns whether that succeeded, else whether anything matched.
    bool DeleteObjects(const char* mask, bool keepDeleted);
    // The largest (smallest) number after prefix among the current pocket's names that
    // begin with it (no digits count as 0); -1 when none does.
    int GetLastNumerated(const AnsiString& prefix);
    int GetFirstNumerated(const AnsiString& prefix);

    // Memory images (fpack_areas.cpp): the sequence text lays objects, gaps and fills into
    // an address space from base. Mode 0 plans the ranges into holder (optimized and given
    // memory at the end), mode 1 copies the objects into the holder's memory, mode 2 into
    // data. data and index are caller buffers of dataSize and indexSize bytes: nothing is
    // written past their ends.
    void GenerateAreas(TRangeHolder& holder, char* data, int64_t dataSize, char* index, int64_t indexSize, int mode,
                       int64_t base);
    // One sequence item: name, or name:(offset,length). name takes at most nameSize bytes
    // with its terminator. Without the bracket part, offset 0 and the stored size of the
    // object of that name (0 when there is none). consumed: the characters taken plus the
    // separator.
    bool ParseSequenceObject(const char* item, char* name, int nameSize, int64_t* offset, int64_t* length,
                             int* consumed);
    // One index record as indexStructure lays it out into record (recordSize bytes); length
    // is the record's width, 0 without a structure or when it does not fit.
    void WriteIndexRecordObject(char* record, int recordSize, const char* objectName, int type, int64_t address,
                                int size, unsigned char attribute, int& length);
    // The text structure ("name16,type2,...") as (kind, width) byte pairs ended by a zero
    // byte, into at most binarySize bytes; the bytes before the zero.
    static int ConvertTextIndexStructureToBinary(char* binary, int binarySize, const char* text);
    static AnsiString ConvertBinaryIndexStructureToText(const char* binary);
    // Reads one record back through the binary structure; length is its width.
    static void ExtractObjectDescription(const char* record, const char* binary, TMEM* objectName, int* type,
                                        unsigned* address, unsigned* size, unsigned char* attribute, int& length);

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
    // Entry names change only through FPACK's own operations, which keep the index of names
    // in step.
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
    // The first visible entry of that name that is deleted (or live); -1 for none.
    int FindEntry(const AnsiString& objectName, bool deleted) const;
    // The index of names: rebuilt whole, or told of the entry just appended or renamed.
    void IndexCatalog();
    void IndexEntry(int32_t index);
    void UnindexEntry(int32_t index);
    // A state of the image: its header and the catalog's first header.count entries.
    struct Image {
        HEADER header;
        std::vector<ONEOBJECTDESCRIPTOR> catalog;
    };
    // A body a change writes at its offset.
    struct Body {
        int32_t offset;
        const char* bytes;
        int32_t size;
    };
    // A change of the image (fpack_commit.cpp): `apply` changes the header and catalog in
    // memory; the bodies, then they, are written as the class comment says. In a batch the
    // bodies are written at once and the rest waits for its end. false, with lastError and the
    // packet as it was, when the change did not reach the storer.
    bool Change(const std::vector<Body>& bodies, const std::function<void()>& apply);
    Image Held() const;
    // The packet takes the image as its state.
    void Take(const Image& image);
    bool Commit(const Image& former, const std::vector<Body>& bodies);
    // Writes bytes at the offset; true when the storer took them.
    bool WriteAt(int64_t offset, const void* bytes, size_t n);
    bool WriteHeaderOf(const HEADER& image);
    // Hands what the file buffered to the system, and with `commit` and maxStability commits
    // it to the disk: true when no write-out of the file failed.
    bool WriteOut(xFile* file, bool commit);
    // The new value's entry appended at the catalog's end, its body where the catalog was;
    // a `replaced` entry (-1: none) is marked deleted in the same change and lends the new
    // one its attribute, address and declared size.
    bool AddValue(const AnsiString& objectName, const void* data, int32_t size, int type, const char* packerName,
                  int replaced);
    // Compacts the image after a write that left a deleted entry of its name (or leaves that
    // to the batch's end); a failure is told, the write stands.
    void CompactAfterWrite(const AnsiString& objectName);
    bool Compact();
    // What a batch held back, written at its end.
    bool WriteHeld();
    // The highest or lowest number after the prefix among visible names "prefix*"; -1 for none.
    int NumberedExtreme(const AnsiString& prefix, bool highest);
    bool EntryFits(const ONEOBJECTDESCRIPTOR& entry, int32_t imageSize) const;
    bool UpdateInPlace(ONEOBJECTDESCRIPTOR& entry, const void* data, int32_t size);
    bool ChecksumMatches(const ONEOBJECTDESCRIPTOR& entry, const char* value, int32_t length) const;
    // Reads the value into a zero-filled buffer of its size + 1; null when missing.
    const ONEOBJECTDESCRIPTOR* ReadValue(const AnsiString& objectName, std::vector<char>& value);
    void MarkChanged() {
        if (trackChanges) changed = true;
    }
    static long double ClampToInt(long double v);

    // Each name's entries, ascending.
    std::unordered_map<std::string, std::vector<int32_t>> names_;
    int batches_ = 0;
    bool catalogHeld_ = false;
    bool compactionHeld_ = false;
    // Open refused the storer's image: nothing is written over it.
    bool refused_ = false;
};

// Loads one object given as "file|pocket|object" (an empty pocket: the default one) into
// target; false when the file is missing or empty, is not a packed object file, or has no
// such object.
bool LoadOnePacketObject(const AnsiString& path, TMEM* target);
