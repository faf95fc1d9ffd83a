/*
 * Checks how a command line is split into arguments, then which argument lists start a program.
 * StartProgram takes the kind of list that SplitCommandLine returns, with the program first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win/system/process_start.h"
#include "support/temp_dir.h"

namespace {

TEST(SplitCommandLine, ArgumentsAsWindowsProgramsReadThem) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"app a\tb", {"app", "a", "b"}},
        {"\"C:\\Program Files\\app.exe\" x", {"C:\\Program Files\\app.exe", "x"}},
        {"app \"\" end", {"app", "", "end"}},
        {"app a\\\\b\\c", {"app", "a\\\\b\\c"}},           // backslashes not before a quote stay
        {"app \\\"q\\\"", {"app", "\"q\""}},                // escaped quotes
        {"app \"a\\\\\" b", {"app", "a\\", "b"}},           // 2n backslashes before a quote: n, quote acts
        {"app \"say \"\"hi\"\"\"", {"app", "say \"hi\""}},  // doubled quote inside a stretch
        {"app a\"b c\"d", {"app", "ab cd"}},
        {"app \"open", {"app", "open"}},
    };
    // In the row with doubled quotes, each pair inside the stretch gives one quote and the last
    // quote closes it, so one argument results.
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(StartProgram, NothingOrNoExecutableIsRefused) {
    EXPECT_FALSE(StartProgram({}));
    EXPECT_FALSE(StartProgram({""}));
    EXPECT_FALSE(StartProgram({"/no/such/program"}));
    testing_support::TempDir dir;
    std::ofstream(dir.file("data.txt")) << "not a program";
    // The file exists but is created without execute permission.
    EXPECT_FALSE(StartProgram({dir.file("data.txt")}));
    EXPECT_FALSE(StartProgram({dir.path().string()}));
    EXPECT_FALSE(StartProgram({"no-such-program-anywhere-at-all"}));
    // A bare name is searched for, so this starts although no folder is given.
    EXPECT_TRUE(StartProgram({"true"}));
}

}  // namespace
