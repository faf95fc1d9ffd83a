/*
 * Runs the cellview executable as a separate process on files that the tests build with the cell
 * engine, then checks its exit status, its output and the pictures it writes. Fixtures are written
 * in inner blocks, so the writing objects are gone before the process opens the file. Cellview()
 * passes one shell string, drops standard error and returns a raw wait status. Tests that need the
 * error text, or must not hang, call RunBounded instead, which takes a list of arguments and
 * reports a plain exit code with the two streams apart.
 */
#include "cells/book/book_engine.h"
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include <sys/wait.h>
#include <string>

#include "platform/win/gdi/gdi_png.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"
#include "support/bounded_run.h"
#include "support/golden_picture.h"
#include "support/named_pipe.h"
#include "support/temp_dir.h"

namespace {

struct CommandRun {
    // The wait status as pclose gives it, not the exit code: an exit with 1 is not stored as 1.
    // Compare it with 0, or decode it with WIFEXITED and WEXITSTATUS; it is -1 when the shell
    // could not be started.
    int status;
    std::string out;
};

// The arguments are pasted into a shell command, so the caller must quote a sheet name that holds
// a space. The variable in front is set for this one command and does not change the test's own
// environment.
CommandRun Cellview(const std::string& arguments) {
    const std::string command =
        "BROVANTA_TEST_FONT=1 " + std::string(CELLVIEW_EXECUTABLE) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    CommandRun run{-1, ""};
    if (!pipe) return run;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The pipe has been read to its end by now, so the viewer cannot be blocked on a full pipe
    // while pclose waits for it.
    run.status = pclose(pipe);
    return run;
}

TEST(Cellview, DumpsASavedSheetAndRefusesDamagedFiles) {
    const std::string path = ::testing::TempDir() + "/cellview_fixture.pack";
    std::remove(path.c_str());
    {
        vCellEngine sheet;
        sheet.name = "Levels";
        OBJEQU_HOLDER holder;
        holder.AddBreaked("rowCount=2;colCount=3;");
        sheet.ConfigureFrom(holder, false);
        // SetValue takes the column first, then the row: "x" below goes to column 2 of row 1.
        sheet.SetValue(0, 0, "gain");
        sheet.SetValue(1, 0, "=2*3");
        sheet.SetValue(2, 1, "x");
        sheet.SaveTo(AnsiString(path.c_str()), true);
    }
    const CommandRun good = Cellview("--dump " + path + " Levels");
    EXPECT_EQ(good.status, 0);
    // Tabs stand between columns and each row ends in CR LF. Row 0 is "gain", the formula's result
    // 6 and an empty cell; row 1 is two empty cells and "x".
    EXPECT_EQ(good.out, "gain\t6\t\r\n\t\tx\r\n");

    // A sheet name the file does not have, and then no sheet name at all, must both fail.
    EXPECT_NE(Cellview("--dump " + path + " Other").status, 0);
    EXPECT_NE(Cellview("--dump " + path).status, 0);

    const std::string damaged = ::testing::TempDir() + "/cellview_damaged.pack";
    FILE* file = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("TOLV but not a pack at all", file);
    std::fclose(file);
    const CommandRun bad = Cellview("--dump " + damaged + " Levels");
    EXPECT_NE(bad.status, 0);
    // A refusal leaves standard output empty, so a script reading the dump never gets part of one.
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(Cellview("--dump " + ::testing::TempDir() + "/no_such_file Levels").status, 0);
    std::remove(path.c_str());
    std::remove(damaged.c_str());
}

TEST(Cellview, ABookViewRefusesFilesWithoutABook) {
    const std::string sheetOnly = ::testing::TempDir() + "/cellview_sheet_only.pack";
    std::remove(sheetOnly.c_str());
    {
        vCellEngine sheet;
        sheet.name = "Levels";
        // The sheet is saved on its own, without a vBookEngine: --dump can read such a file, but
        // the book view must refuse it.
        sheet.SaveTo(AnsiString(sheetOnly.c_str()), true);
    }
    const std::string damaged = ::testing::TempDir() + "/cellview_damaged_book.pack";
    FILE* file = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("TOLV but not a pack at all", file);
    std::fclose(file);
    // A missing file is a new book (cellview_book_x11_test.cpp).
    for (const std::string& path : {sheetOnly, damaged}) {
        const CommandRun run = Cellview(path);
        // Exactly 1 is asked for, so neither a crash by signal nor the status 2 of wrong arguments
        // passes for a refusal.
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << path;
        EXPECT_TRUE(run.out.empty()) << path;
    }
    std::remove(sheetOnly.c_str());
    std::remove(damaged.c_str());
}

TEST(Cellview, HelpsAndListsTheSheetsOfABook) {
    const CommandRun help = Cellview("--help");
    EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0);
    EXPECT_NE(help.out.find("usage: cellview"), std::string::npos);
    EXPECT_NE(help.out.find("--list FILE"), std::string::npos);

    const std::string path = ::testing::TempDir() + "/cellview_list.pack";
    std::remove(path.c_str());
    {
        vBookEngine book;
        for (const char* name : {"Levels", "Other", "Third"}) book.CreateSheet(name, false, false, false, false);
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        ASSERT_TRUE(book.SaveTo(pack, true));
    }
    const CommandRun list = Cellview("--list " + path);
    EXPECT_EQ(list.status, 0);
    // The sheets are listed in the order they were created, one name to a line.
    EXPECT_EQ(list.out, "Levels\nOther\nThird\n");
    // Listing needs an existing file, unlike the book view, which starts a new book for a missing
    // one.
    const CommandRun missing = Cellview("--list " + ::testing::TempDir() + "/no_such_book");
    EXPECT_TRUE(WIFEXITED(missing.status) && WEXITSTATUS(missing.status) == 1);
    EXPECT_TRUE(missing.out.empty());
    std::remove(path.c_str());
}

// Wrong arguments give the usage on standard error and status 2, naming an option not known.
TEST(Cellview, WrongArgumentsGiveTheUsageAndNameAnUnknownOption) {
    const std::string folder = ::testing::TempDir();
    // No case creates book.pack. Status 2 rather than 1 therefore shows that the arguments are
    // judged before the file is looked at.
    const struct {
        std::vector<std::string> arguments;
        std::string named;  // empty: no option is named
    } cases[] = {
        {{"--bogus"}, "cellview: unknown option --bogus\n"},
        {{"--bogus", "book.pack"}, "cellview: unknown option --bogus\n"},
        {{"-x", "book.pack", "Sheet"}, "cellview: unknown option -x\n"},
        {{}, ""},
        {{"--dump", "book.pack"}, ""},
        {{"--list"}, ""},
    };
    for (const auto& c : cases) {
        // The empty case has no first argument to name in the trace.
        SCOPED_TRACE(c.arguments.empty() ? "no arguments" : c.arguments[0]);
        const testing_support::BoundedRun run = testing_support::RunBounded(CELLVIEW_EXECUTABLE, c.arguments, folder);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << "the usage of a mistake goes to standard error";
        // rfind with position 0 can match only at the start, so this is a prefix test. With no
        // option named, the error text must begin with the usage itself.
        EXPECT_EQ(run.err.rfind(c.named + "usage: cellview", 0), 0u) << run.err;
        // The phrase must appear exactly in the cases that name an option; "--dump book.pack", for
        // one, lacks a sheet but has no unknown option.
        EXPECT_EQ(run.err.find("unknown option") != std::string::npos, !c.named.empty());
    }
}

// Names in the file are Windows-1251; the terminal's are UTF-8. A formula naming another
// sheet gives in --dump and --png what it gives in the window, where the whole book is loaded.
TEST(Cellview, NamesSheetsInUtf8AndEvaluatesFormulasInTheirBook) {
    const std::string path = ::testing::TempDir() + "/cellview_cyrillic.pack";
    const std::string plain = ::testing::TempDir() + "/cellview_plain_total.pack";
    std::remove(path.c_str());
    std::remove(plain.c_str());
    // The space also ends the last hex escape; a digit directly after \xF2 would be read as part
    // of it.
    const char* levels = "\xCB\xE8\xF1\xF2 1";  // "Лист 1"
    // Builds both Totals sheets with the same size and cell measures, so that their pictures can
    // differ only through the value in the first cell.
    const auto makeTotals = [](vCellEngine& totals, const qx& value) {
        OBJEQU_HOLDER holder;
        holder.AddBreaked("rowCount=2;colCount=2;");
        totals.ConfigureFrom(holder, false);
        totals.ChangeColsWidth(40, 0, 1);
        totals.ChangeRowsHeight(14, 0, 1);
        totals.SetValue(0, 0, value);
    };
    {
        vBookEngine book;
        vCellEngine* first = book.CreateSheet(levels, false, false, false, false);
        OBJEQU_HOLDER holder;
        // These 200 rows are the number that the RowCount formula in Totals has to give.
        holder.AddBreaked("rowCount=200;colCount=3;");
        first->ConfigureFrom(holder, false);
        first->SetValue(1, 1, "x");
        makeTotals(*book.CreateSheet("Totals", false, false, false, false), qx("=RowCount('") + levels + "')");
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        ASSERT_TRUE(book.SaveTo(pack, true));
        // The reference sheet is saved alone with the plain value 200, under the same sheet name,
        // so both files are painted by the same command.
        vCellEngine total;
        total.name = "Totals";
        makeTotals(total, "200");
        ASSERT_TRUE(total.SaveTo(AnsiString(plain.c_str()), true));
    }
    const CommandRun list = Cellview("--list " + path);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Лист 1\nTotals\n");
    // The single quotes are for the shell, which would otherwise split the name at its space.
    const CommandRun named = Cellview("--dump " + path + " 'Лист 1'");
    EXPECT_EQ(named.status, 0);
    // Row 0 is two tabs and CR LF, four characters, and row 1 starts with a tab and "x", two more.
    // The other 198 rows are not compared.
    EXPECT_EQ(named.out.substr(0, 6), "\t\t\r\n\tx") << "the sheet named in UTF-8";

    // The dump shows the formula's result, which needs the other sheet of the book to be loaded as
    // well.
    EXPECT_EQ(Cellview("--dump " + path + " Totals").out, "200\t\r\n\t\r\n");
    const std::string formulaPng = ::testing::TempDir() + "/cellview_formula.png";
    const std::string plainPng = ::testing::TempDir() + "/cellview_plain.png";
    ASSERT_EQ(Cellview("--png " + formulaPng + " " + path + " Totals").status, 0);
    ASSERT_EQ(Cellview("--png " + plainPng + " " + plain + " Totals").status, 0);
    int width = 0, height = 0, plainWidth = 0, plainHeight = 0;
    std::vector<uint32_t> formulaPixels, plainPixels;
    ASSERT_TRUE(ReadPngFile(formulaPng, width, height, formulaPixels, 1 << 20));
    ASSERT_TRUE(ReadPngFile(plainPng, plainWidth, plainHeight, plainPixels, 1 << 20));
    EXPECT_EQ(width, plainWidth);
    EXPECT_EQ(height, plainHeight);
    // Equal pixels mean that the formula was evaluated before painting: its text or an error in
    // the cell would differ from the plain 200.
    EXPECT_TRUE(formulaPixels == plainPixels) << "the formula's cell shows 200";
    for (const std::string& file : {path, plain, formulaPng, plainPng}) std::remove(file.c_str());
}

TEST(Cellview, PaintsASheetIntoAPng) {
    const std::string path = ::testing::TempDir() + "/cellview_paint.pack";
    const std::string out = ::testing::TempDir() + "/cellview_paint.png";
    std::remove(path.c_str());
    std::remove(out.c_str());
    {
        vCellEngine sheet;
        sheet.name = "Levels";
        OBJEQU_HOLDER holder;
        holder.AddBreaked("rowCount=4;colCount=3;fixXCount=1;fixYCount=1;xPos=1;yPos=2;");
        sheet.ConfigureFrom(holder, false);
        sheet.ChangeColsWidth(40, 0, 2);
        sheet.ChangeRowsHeight(14, 0, 3);
        sheet.SetValue(1, 0, "gain");
        sheet.SetValue(2, 0, "pan");
        sheet.SetValue(0, 1, "a");
        sheet.SetValue(1, 1, "=2*3");
        sheet.SetValue(2, 2, "left");
        sheet.SaveTo(AnsiString(path.c_str()), true);
    }
    const CommandRun run = Cellview("--png " + out + " " + path + " Levels");
    ASSERT_EQ(run.status, 0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadPngFile(out, width, height, pixels, 1 << 20));
    // Each column takes its 40 pixels and one more, 3 * 41 = 123; each row takes 14 and one more,
    // 4 * 15 = 60.
    EXPECT_EQ(width, 3 * 41);
    EXPECT_EQ(height, 4 * 15);
    const testing_support::GoldenComparison result = testing_support::CompareWithGolden(
        std::string(BROVANTA_CELLS_GOLDEN_DIR) + "/cellview_sheet.png", width, height, pixels);
    // A run that has just written the golden picture has compared nothing, so it is reported as
    // skipped and not as passed.
    if (result.written) GTEST_SKIP() << "wrote the golden picture";
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.differing, 0);
    // A picture that cannot be written must show in the exit status.
    EXPECT_NE(Cellview("--png " + ::testing::TempDir() + "/no_such_folder/x.png " + path + " Levels").status, 0);
    std::remove(path.c_str());
    std::remove(out.c_str());
}

// What is no regular file is refused at once, saying what it is, by every way cellview reads a
// file, and by --new, whose book could not be saved there: a FIFO named like a book (opening it
// would wait for a writer), a folder, a device that reads without end. A file larger than any
// book (a sparse 3 GiB file), or with --text than a text the editor takes, is refused unread.
TEST(Cellview, RefusesWhatIsNoFileAtOnceSayingWhatItIs) {
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::MakePipe(dir.file("ff.pak")));
    // The folder carries a book's extension, so the name alone cannot give it away.
    std::filesystem::create_directory(dir.file("book.pak"));
    const std::string large = dir.file("large.pak");
    std::ofstream(large).close();
    // The wide type is needed for the shift: 3 << 30 is 3221225472, more than a 32-bit int holds.
    std::filesystem::resize_file(large, std::uintmax_t{3} << 30);  // sparse: nothing is written
    const struct {
        std::string path, says;  // no says: a regular file, too large
    } files[] = {
        {dir.file("ff.pak"), " is a FIFO, not "},
        {dir.file("book.pak"), " is a folder, not "},
        {"/dev/zero", " is a device, not "},
        {large, ""},
    };
    for (const auto& f : files) {
        const struct {
            std::vector<std::string> arguments;
            // The limit named in the message for the large file; null marks a command that does
            // not refuse that file.
            const char* bound;
        } commands[] = {
            {{"--list", f.path}, "128 MiB"},
            {{"--dump", f.path, "Levels"}, "128 MiB"},
            {{"--text", f.path}, "4 MiB"},
            {{f.path}, "128 MiB"},
            {{"--new", f.path}, nullptr},  // a regular file is written over by a save
        };
        for (const auto& c : commands) {
            // Leaves out one pair, --new with the large file, so 19 of the 20 combinations are
            // run.
            if (f.says.empty() && !c.bound) continue;
            SCOPED_TRACE(c.arguments[0] + " " + f.path);
            const testing_support::BoundedRun run = testing_support::RunBounded(CELLVIEW_EXECUTABLE, c.arguments, dir.path());
            // Opening a FIFO or reading the endless device could block for good; the bounded run
            // turns that into a failure here.
            ASSERT_TRUE(run.ended) << "cellview waited";
            EXPECT_EQ(run.status, 1);
            // For the large file the message is put together from the command's limit: --text must
            // say " is larger than 4 MiB", the others 128 MiB.
            const std::string says = f.says.empty() ? std::string(" is larger than ") + c.bound : f.says;
            EXPECT_NE(run.err.find("cellview: " + f.path + says), std::string::npos) << run.err;
            // The plain form and --new would otherwise open a window, so the refusal has to come
            // before that.
            EXPECT_EQ(run.out.find("shown"), std::string::npos) << "a window was shown";
        }
    }
}

}  // namespace
