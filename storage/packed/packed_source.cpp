/*
 * Turns a file on disk into a packed blob in memory and turns a blob stored in a pack back into
 * its bytes. On the way in, the file name decides the treatment: header and source texts are
 * prepared for parsing, forms are converted to definition text, and anything else is packed byte
 * for byte. Both directions use a TCompressor with the same name field width, which the blob
 * itself does not record. Failures come back as 0.
 */
#include "packed_source.h"

#include "platform/text/paths.h"
#include "fpack.h"
#include "storage/files/mfile.h"
#include "packer.h"
#include "storage/texts/text_preparation.h"
#include "storage/memory/tmem.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

// Blobs written with one width can only be read with the same width: the packed data starts at 8 +
// 10 = 18 bytes here, not at the 40 of a default TCompressor.
constexpr int32_t kPackerNameSize = 10;
constexpr char kBeginComment[] = "// Begin GC source code";
constexpr char kEndComment[] = "// End GC source code";

enum class Kind { Header, Source, Form, Plain };

// The tests look for a substring, and their order matters: "page.html" and "unit.h.cpp" both count
// as headers because ".h" is tried first.
Kind KindOf(const std::string& name) {
    if (name.find(".h") != std::string::npos) return Kind::Header;
    if (name.find(".cpp") != std::string::npos) return Kind::Source;
    if (name.find(".dfm") != std::string::npos) return Kind::Form;
    return Kind::Plain;
}

// Directories and other special files are refused along with missing ones.
bool IsFile(const AnsiString& name) {
    struct stat info;
    const std::string path = winpath::ForOpening(name.str());
    return !name.IsEmpty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Blanks what lies before the end of the begin comment and from the end comment on; the
// text keeps its length and its zero byte.
void KeepGeneratedPart(TMEM& text) {
    char* begin = text.data;
    const size_t length = std::strlen(begin);
    std::string_view view(begin, length);
    const size_t open = view.find(kBeginComment);
    if (open != std::string_view::npos) std::memset(begin, ' ', open + sizeof kBeginComment - 1);
    // The view sees the bytes just blanked, so an end comment standing before the begin comment is
    // no longer found. Without a begin comment, the text is kept from its start.
    const size_t close = view.find(kEndComment);
    if (close != std::string_view::npos) std::memset(begin + close, ' ', length - close);
}

// The blob of the text in target with W + 8 zero bytes after it; its length, 0 on failure.
int PackText(TMEM& text, TMEM* target, const AnsiString& packerName) {
    TCompressor compressor;
    compressor.packerNameSize = kPackerNameSize;
    TMEM blob;
    const int length = compressor.PackMemory(text, blob, packerName.c_str());
    if (length <= 0) return 0;
    // PackMemory leaves blob at its full working capacity, so the result is copied into a target
    // of just length + 18 bytes. A blob of 100 bytes gives a target of 118. The target is not
    // touched before packing has succeeded.
    target->Set(length + kPackerNameSize + TCompressor::kSizesBytes, 0);
    std::memcpy(target->data, blob.data, static_cast<size_t>(length));
    return length;
}

}  // namespace

int LoadAndCompress(const AnsiString& fileName, TMEM* target, const AnsiString& packerName) {
    if (!target || !IsFile(fileName)) return 0;
    const Kind kind = KindOf(fileName.str());
    if (kind == Kind::Header || kind == Kind::Source) {
        TMEM text;
        if (!text.LoadFrom(fileName, true) || !text.data) return 0;
        if (kind == Kind::Source) KeepGeneratedPart(text);
        TMEM prepared;
        PrepareTextForParsing(AnsiString(text.data), &prepared, nullptr, true);
        return PackText(prepared, target, packerName);
    }
    if (kind == Kind::Form) {
        TMEM text;
        if (!text.LoadFrom(fileName, true) || !text.data) return 0;
        TMEM converted;
        try {
            converted.Assign(ConvertFromDfm(AnsiString(text.data), false));
        } catch (const char*) {
            return 0;  // a form of more lines than the converter takes
        }
        return PackText(converted, target, packerName);
    }
    dFile source;
    if (source.Assign(fileName) != 0) return 0;
    TCompressor compressor;
    compressor.packerNameSize = kPackerNameSize;
    mFile packed;
    if (compressor.PackFile(source, packed, packerName.c_str()) <= 0) return 0;
    const int32_t length = packed.GetSize();
    // The blob is read back from the start of packed into a buffer one byte longer, whose last
    // byte is zero. The target is replaced only once that read has worked.
    TMEM result(length + 1);
    result.data[length] = 0;
    if (packed.Seek(0, 0) != 0 || packed.Read(result.data, static_cast<uint32_t>(length), 1) != 1) return 0;
    target->Assign(result);
    // Here success is plain 1, while the text kinds return the blob's length, so callers can rely
    // only on non-zero.
    return 1;
}

int DecompressFrom(FPACK* pack, const AnsiString& objectName, TMEM* target) {
    if (!pack || !target) return 0;
    TMEM body;
    if (!pack->GetObjBody(objectName, &body) || body.size <= 0) return 0;
    TCompressor compressor;
    compressor.packerNameSize = kPackerNameSize;
    // The result is the unpacked length without the added zero byte.
    return compressor.UnpackMemory(body.data, body.size, *target, true);
}
