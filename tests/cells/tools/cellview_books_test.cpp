// cellview on books from files: an earlier version's book lists every sheet, and a file the
// book refuses is refused with the book's reason.
#include "cells/book/earlier_book.h"
#include "storage/packed/fpack.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ListRun {
    // Stays -1 when the shell could not be started or the viewer ended by a signal, so a crash is
    // not taken for a refusal with status 1.
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

ListRun ListSheets(const std::string& path) {
    // Both streams share the one pipe because the reason for a refusal must be found in the
    // output. The path goes to the shell unquoted, so it must hold no spaces or shell characters.
    const std::string command = std::string(CELLVIEW_EXECUTABLE) + " --list " + path + " 2>&1";
    ListRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CellviewBooks, ListsEverySheetOfAnEarlierBookAndSaysWhyAFileIsRefused) {
    testing_support::TempDir dir;
    const std::string earlier = dir.file("earlier.pack");
    {
        // The pack goes out of scope with this block, before cellview opens the file.
        FPACK pack(AnsiString(earlier.c_str()), nullptr, FPACK::kDiskMode);
        earlier_book::Write(pack);
    }
    const ListRun listed = ListSheets(earlier);
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    std::string names;
    for (const std::string& name : earlier_book::kSheets) names += name + "\n";
    // Equality over the merged streams also fails on a stray warning.
    EXPECT_EQ(listed.output, names);

    const std::string wide = dir.file("wide.pack");
    {
        FPACK pack(AnsiString(wide.c_str()), nullptr, FPACK::kDiskMode);
        // The column count is written straight into the stored settings, without a sheet engine.
        pack["Wide.setData"].UpdateCompressed(qx("colCount=20000;rowCount=2;"), "zlib_best");
        pack["sheetsList"] << AnsiString("Wide");
    }
    const ListRun refused = ListSheets(wide);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("\"Wide\" asks for a grid of 20000 columns"), std::string::npos) << refused.output;
}

}  // namespace
