#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "storage/packed/objequ_holder.h"

namespace {

struct CommandRun {
    int status;
    std::string out;
};

CommandRun Cellview(const std::string& arguments) {
    const std::string command = std::string(CELLVIEW_EXECUTABLE) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    CommandRun run{-1, ""};
    if (!pipe) return run;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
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
        sheet.SetValue(0, 0, "gain");
        sheet.SetValue(1, 0, "=2*3");
        sheet.SetValue(2, 1, "x");
        sheet.SaveTo(AnsiString(path.c_str()), true);
    }
    const CommandRun good = Cellview("--dump " + path + " Levels");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "gain\t6\t\r\n\t\tx\r\n");

    EXPECT_NE(Cellview("--dump " + path + " Other").status, 0);
    EXPECT_NE(Cellview("--dump " + path).status, 0);

    const std::string damaged = ::testing::TempDir() + "/cellview_damaged.pack";
    FILE* file = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("TOLV but not a pack at all", file);
    std::fclose(file);
    const CommandRun bad = Cellview("--dump " + damaged + " Levels");
    EXPECT_NE(bad.status, 0);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(Cellview("--dump " + ::testing::TempDir() + "/no_such_file Levels").status, 0);
    std::remove(path.c_str());
    std::remove(damaged.c_str());
}

}  // namespace
