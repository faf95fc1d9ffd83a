/*
 * Checks that a file packed by LoadAndCompress comes back from DecompressFrom in the form meant
 * for its kind. The file name selects the treatment: source texts are reduced before packing, form
 * descriptions are converted, and other files are kept byte for byte. Between the two calls the
 * blob is stored as an object in a packet. Both report failure as a length of 0.
 */
#include "storage/packed/packed_source.h"

#include "storage/texts/text_preparation.h"

#include "storage/files/file_bytes.h"
#include "fpack_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;

// Packs the file, stores the blob as an object and unpacks it again.
std::string RoundTrip(const std::string& path) {
    // The markers in angle brackets show in a failed comparison which half gave nothing: packing
    // or unpacking.
    TMEM blob;
    if (!LoadAndCompress(path.c_str(), &blob, "zlib_pak1")) return "<failed>";
    auto packet = PacketOver("");
    Put(*packet, "src", std::string(blob.data, static_cast<size_t>(blob.size)), QX::DFILEBODYCOMPRESSED);
    TMEM text;
    const int length = DecompressFrom(packet.get(), "src", &text);
    if (!length) return "<empty>";
    return std::string(text.data, static_cast<size_t>(length));
}

TEST(PackedSource, KindsRoundTrip) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        std::string unpacked;
    };
    // Sources lose spaces, line ends and comments, and gain a closing zero byte, so "inta;intb;"
    // is 11 bytes. A .cpp file keeps only what lies between the marks; a missing mark extends that
    // to the file's start or end. The .wav row has a zero inside and gains none.
    const Case cases[] = {
        {"unit.h", "int a; // note\nint b;\n", std::string("inta;intb;\0", 11)},
        {"unit.cpp", "skip me; // Begin GC source code\nint b;\n// End GC source code\nskip too;",
         std::string("intb;\0", 6)},
        {"nobegin.cpp", "int a;\n// End GC source code\ngone;", std::string("inta;\0", 6)},
        {"plain.cpp", "int a;\nint b;", std::string("inta;intb;\0", 11)},
        {"x.hpp.txt", "a b", std::string("ab\0", 3)},  // ".h" anywhere makes a header
        {"sample.wav", std::string("RIFF\0\1\2", 7), std::string("RIFF\0\1\2", 7)},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.file(c.name), c.content);
        EXPECT_EQ(RoundTrip(dir.file(c.name)), c.unpacked) << c.name;
    }
    // A form description is packed as its definition text.
    const std::string form = "object Main: TForm\n  Caption = 'Hi'\nend\n";
    WriteBytes(dir.file("form.dfm"), form);
    EXPECT_EQ(RoundTrip(dir.file("form.dfm")), ConvertFromDfm(form.c_str(), false).str() + std::string(1, '\0'));
}

TEST(PackedSource, FailuresLeaveTheTargetAlone) {
    TempDir dir;
    TMEM target;
    // The packing failures must not touch the buffer: a missing file, a directory in place of a
    // file, and an unknown packer, which is met with a readable file.
    target.Assign("kept");
    EXPECT_EQ(LoadAndCompress(dir.file("missing.h").c_str(), &target, "zlib_pak1"), 0);
    EXPECT_EQ(LoadAndCompress(dir.path().string().c_str(), &target, "zlib_pak1"), 0);
    WriteBytes(dir.file("data.bin"), "x");
    EXPECT_EQ(LoadAndCompress(dir.file("data.bin").c_str(), &target, "no such packer"), 0);
    EXPECT_STREQ(target.data, "kept");

    auto packet = PacketOver("");
    Put(*packet, "junk", "not a blob");
    Put(*packet, "empty", "");
    EXPECT_EQ(DecompressFrom(packet.get(), "junk", &target), 0);
    EXPECT_EQ(DecompressFrom(packet.get(), "empty", &target), 0);
    EXPECT_EQ(DecompressFrom(packet.get(), "missing", &target), 0);
}

}  // namespace
