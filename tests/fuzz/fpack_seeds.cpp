// Writes the seed images of the packed object file fuzz target with FPACK itself: an
// empty image, one of typed values, one of packed bodies, pockets and a deleted object.
// Usage: fpack_seeds <folder>
#include "storage/packed/fpack.h"

#include <cstdio>
#include <string>

namespace {

// Copies the packet's in-memory image to disk as it stands, so whatever the seed should show must
// be in memoryFile before the call.
void Save(FPACK& packet, const std::string& path) {
    const int32_t size = packet.memoryFile.GetSize();
    std::string bytes(static_cast<size_t>(size), '\0');
    // Earlier writes may have left the position elsewhere, and the read must start at the first
    // byte.
    packet.memoryFile.Seek(0, 0);
    packet.memoryFile.Read(bytes.data(), static_cast<uint32_t>(size), 1);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];

    FPACK empty("seed", nullptr, FPACK::kMemoryMode);
    Save(empty, folder + "/empty.pak");

    FPACK typed("seed", "SEED", FPACK::kMemoryMode);
    // The width is the size in bytes of the zeroed body stored first; the text is the value set
    // over it afterwards.
    const struct { const char* name; int type; int width; const char* text; } values[] = {
        {"i8", QX::INT8, 1, "-3"},        {"u16", QX::UINT16, 2, "513"},  {"i64", QX::INT64, 8, "-5"},
        {"f", QX::FLOAT, 4, "0.5"},       {"ld", QX::LDOUBLE, 10, "2.5"}, {"fix", QX::SFIXFLOAT, 4, "-1.5"},
        {"date", QX::DATE, 4, "07.03.2024"}, {"time", QX::TIME, 3, "12:30:00"}, {"ver", QX::VERSION, 2, "2.15"},
        {"well", QX::WELL, 4, "  00042"}, {"addr", QX::ADDRESS, 0, "0x10"}, {"body", QX::DFILEBODY, 3, ""},
    };
    for (const auto& v : values) {
        // The object is first created with its type and a zero body, then given its value as text.
        // For i64 that is eight zero bytes as INT64, then "-5". Only the first call names the
        // type, so the order matters.
        const std::string zeros(static_cast<size_t>(v.width), '\0');
        typed.UpdateObject(v.name, zeros.data(), v.width, v.type, "");
        typed.UpdateVarByTextValue(v.name, v.text, QX::DEFAULTTYPE, false, false);
    }
    typed["text"] << AnsiString("12");
    Save(typed, folder + "/typed.pak");

    FPACK packed("seed", nullptr, FPACK::kMemoryMode);
    const std::string text(400, 'p');
    // Each packer's name also serves as the object's name, so the three bodies stay separate
    // entries. The 400 equal characters compress well.
    for (const char* packer : {"zlib_pak1", "zlib_best", "zlib_fast"})
        packed.UpdateObject(packer, text.data(), static_cast<int32_t>(text.size()), QX::STRING, packer);
    TCompressor compressor;
    compressor.packerNameSize = 10;
    TMEM source, blob;
    source.Assign(AnsiString(text.c_str()));
    // This body is packed by hand before it is stored, so the length passed on is the one
    // PackMemory returns, not the 400 of the source.
    const int length = compressor.PackMemory(source, blob, "zlib_best");
    packed.UpdateObject("blob", blob.data, length, QX::DFILEBODYCOMPRESSED, "");
    packed.ForcePocket("side");
    packed.UpdateObject("in side", "s", 1, QX::STRING, "");
    // The pocket is changed before the next object is added, so that "gone" is not added under
    // "side" as "in side" was.
    packed.SetPocket(nullptr, 0, false, false);
    packed.UpdateObject("gone", "g", 1, QX::STRING, "");
    packed.DeleteObject("gone");
    // Save copies only the bytes of memoryFile, so the catalog is written after the deletion and
    // before the copy.
    packed.WriteCatalog(packed.storer, packed.header.catalogOffset, packed.header.count);
    Save(packed, folder + "/packed.pak");
    return 0;
}
