// A small program on the class library alone, linked to the plug-in's module and to nothing
// else of this project: a memory function and the string class of the foundation, the
// expression engine, and a book of the cell engine saved into a packed object file, read
// back and evaluated. It prints one line per step.
//   library_example <folder>   writes <folder>/prices.book
#include <cstdio>
#include <string>

#include "cells/book/book_engine.h"
#include "cells/sheet/cell_engine.h"
#include "expression/fast_math_parser.h"
#include "foundation/optimum.h"
#include "foundation/qx.h"
#include "storage/packed/fpack.h"

namespace {

bool SaveBook(const std::string& path) {
    vBookEngine book;
    vCellEngine* sheet = book.CreateSheet("Prices", true, false, false, false);
    sheet->SetValue(1, 1, "=12.5");
    sheet->SetValue(2, 1, "=4");
    sheet->SetValue(3, 1, "=x1y1*x2y1");
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("prices");
    return pack.Open("prices", nullptr, FPACK::kDefaultMaxObjects, true) && book.SaveTo(pack, true) &&
           pack.SaveToDisk(AnsiString(path.c_str()));
}

// The total of the saved sheet, evaluated after loading it into a new book.
bool LoadTotal(const std::string& path, std::string& total) {
    FPACK pack(path.c_str(), nullptr, FPACK::kDiskMode);
    vBookEngine book;
    if (!book.LoadFrom(pack, true)) return false;
    vCellEngine* sheet = book.GetSheet("Prices");
    if (!sheet) return false;
    // A formula sees the formula cells evaluated before it.
    sheet->GetValue(1, 1, nullptr);
    sheet->GetValue(2, 1, nullptr);
    total = sheet->GetValue(3, 1, nullptr).c_str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: library_example <folder>\n");
        return 2;
    }
    const char same[] = "abc";
    std::printf("memory: %d\n", VCompareMem(same, "abc", 3));

    qx words("sampler");
    words += " library";
    std::printf("string: %s (%d)\n", words.c_str(), words.Length());

    SFastMathParser parser;
    std::printf("expression: %.0Lf\n", parser.Exec("2+3*4").GetAsExtended());

    const std::string path = std::string(argv[1]) + "/prices.book";
    if (!SaveBook(path)) {
        std::fprintf(stderr, "library_example: cannot save %s\n", path.c_str());
        return 1;
    }
    std::string total;
    if (!LoadTotal(path, total)) {
        std::fprintf(stderr, "library_example: cannot read %s back\n", path.c_str());
        return 1;
    }
    std::printf("book: %s\n", total.c_str());
    return 0;
}
