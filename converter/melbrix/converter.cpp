// The converter object and the library's two entries. Module extensions are read with
// libxmp, sound banks with libgig; a file of another extension answers failure.
#include "bank_reader.h"
#include "conv_objects.h"
#include "xmp_reader.h"
#include "storage/files/writers.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace melbrix {

namespace {

// Larger files are refused rather than read into memory.
constexpr int64_t kMaxModuleBytes = 64 << 20;

const char kLibraryExtensions[] = "it,xm,s3m,mod,sf2,dls";

bool IsBankExtension(const std::string& ext) { return ext == "sf2" || ext == "dls"; }
bool IsModuleExtension(const std::string& ext) { return ext == "it" || ext == "xm" || ext == "s3m" || ext == "mod"; }

// The end mark is written only when there is room after the ids. Three ids with capacity 8 put it
// at ids[3]; five ids with capacity 3 give the first three and no mark, so the reader must stop at
// the capacity as well.
void FillList(const std::vector<int32_t>& items, int32_t* ids, int32_t capacity) {
    if (!ids || capacity <= 0) return;
    const int32_t n = std::min(static_cast<int32_t>(items.size()), capacity);
    std::copy_n(items.begin(), n, ids);
    if (n < capacity) ids[n] = conv::kListEnd;
}

// The whole file, or false with the reason in `why`.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes, std::string& why) {
    // Opening at the end makes tellg give the size; a failed open becomes -1 and shares the size
    // checks below.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) why = "the file cannot be opened";
    else if (size == 0) why = "the file is empty";
    else if (size > kMaxModuleBytes) why = "the file is larger than the 64 MiB a module may take";
    // This comes before the resize, so the size limit also bounds the memory taken.
    if (size <= 0 || size > kMaxModuleBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    // The stream still stands at the end after the size was taken, and reading from there would
    // give nothing.
    in.seekg(0);
    if (in.read(reinterpret_cast<char*>(bytes.data()), size)) return true;
    why = "the file cannot be read";
    return false;
}

// A module file the converter does not read: its reason on standard error, where the
// sound banks' reasons go too.
void Refuse(const char* path, const std::string& why) {
    std::fprintf(stderr, "melbrix: refused %s: %s\n", path, why.c_str());
}

// Leaves the writer's position moved, since it seeks to the start before it reads.
bool ReadWholeStream(vCustomWriter& writer, std::vector<uint8_t>& bytes) {
    const int32_t size = writer.GetSize();
    if (size <= 0 || size > kMaxModuleBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    return writer.Seek(0) == 0 && writer.Read(bytes.data(), size) == 1;
}

// Holds what was opened last: a tracker module directly, or a bank library from which a module is
// made on demand. The kind has to be set before opening, because both open calls refuse any kind
// but kLibrary.
class Converter final : public vConverter {
public:
    void SetKind(int32_t k) override { kind = k; }

    void GetExtensions(char* buffer, int32_t capacity) override {
        CopyText(kind == conv::kLibrary ? kLibraryExtensions : "", buffer, capacity);
    }

    // With no library open the list is empty, so a buffer with room gets just the end mark.
    void GetBanks(int32_t* ids, int32_t capacity) override {
        FillList(library ? library->Banks() : std::vector<int32_t>{}, ids, capacity);
    }

    bool GetProgramNames(int32_t bank, int32_t program, char* textA, char* textB, int32_t capacity) override {
        std::string a, b;
        if (!library || !library->Names(bank, program, a, b)) return false;
        CopyText(a, textA, capacity);
        CopyText(b, textB, capacity);
        return true;
    }

    void GetPrograms(int32_t bank, int32_t* ids, int32_t capacity) override {
        FillList(library ? library->Programs(bank) : std::vector<int32_t>{}, ids, capacity);
    }

    bool SelectProgram(int32_t bank, int32_t program) override {
        if (!library) return false;
        // The new module is built aside, so an unknown program or an exception leaves the current
        // module in place.
        std::unique_ptr<Module> selected;
        try {
            selected = library->Select(bank, program);
        } catch (...) {
            selected.reset();
        }
        if (!selected) return false;
        // This frees the module held before, and with it the samples and instruments the caller
        // got from it.
        module = std::move(selected);
        return true;
    }

    uint8_t OpenFile(const char* extension, const char* path) override {
        // Forgetting comes before the checks, so a refused file also closes what was open.
        Forget();
        if (!extension || !path || kind != conv::kLibrary) return conv::kFailure;
        const std::string ext = extension;
        if (IsBankExtension(ext)) {
            // No module exists yet at this point; SelectProgram or the first GetModule makes it.
            library = OpenBankLibrary(ext, path);
            return library ? conv::kLibrary : conv::kFailure;
        }
        if (!IsModuleExtension(ext)) return conv::kFailure;
        std::vector<uint8_t> bytes;
        std::string why;
        // Whichever step fails leaves its reason in `why`, and the missing module below then
        // reports it.
        if (ReadWholeFile(path, bytes, why)) module = ReadTrackerModule(bytes, why);
        if (!module) Refuse(path, why);
        return module ? conv::kLibrary : conv::kFailure;
    }

    uint8_t OpenStream(const char* extension, vCustomWriter* writer) override {
        Forget();
        // Banks are refused here because OpenBankLibrary takes a path, not bytes.
        if (!extension || !writer || kind != conv::kLibrary || !IsModuleExtension(extension)) return conv::kFailure;
        std::vector<uint8_t> bytes;
        if (!ReadWholeStream(*writer, bytes)) return conv::kFailure;
        std::string why;
        module = ReadTrackerModule(bytes, why);
        if (!module) Refuse("a module stream", why);
        return module ? conv::kLibrary : conv::kFailure;
    }

    // After a library was opened and no program selected: the whole library, read once.
    vConvModule* GetModule() override {
        if (!module && library && !wholeLibraryTried) {
            // Set before the attempt, so a library that gives null or throws is not gathered again
            // on each call. SelectProgram can still supply a module afterwards.
            wholeLibraryTried = true;
            try {
                module = SelectWholeLibrary(*library);
            } catch (...) {
                module.reset();
            }
        }
        return module.get();
    }
    vConvInstrument* GetInstrument() override { return nullptr; }
    vConvSample* GetSample() override { return nullptr; }

private:
    void Forget() {
        module.reset();
        library.reset();
        // Gives the next library its own attempt at being read whole.
        wholeLibraryTried = false;
    }

    int32_t kind = 0;
    std::unique_ptr<Module> module;
    std::unique_ptr<BankLibrary> library;
    bool wholeLibraryTried = false;
};

}  // namespace

}  // namespace melbrix

extern "C" {

// The exported symbol names come from the two macros. They are attached in separate declarations
// because GCC does not accept an asm label on a function definition.
__attribute__((visibility("default"))) vConverter* MelbrixCreate() __asm__(CONVERTER_CREATE_ENTRY);
__attribute__((visibility("default"))) void MelbrixDelete(vConverter* converter) __asm__(CONVERTER_DELETE_ENTRY);

vConverter* MelbrixCreate() {
    // An exception must not cross the C entry, so a failed allocation is answered with null.
    try {
        return new melbrix::Converter;
    } catch (...) {
        return nullptr;
    }
}

// The pointer has to come from MelbrixCreate, as the cast does not check its type; null is
// harmless to delete.
void MelbrixDelete(vConverter* converter) { delete static_cast<melbrix::Converter*>(converter); }
}
