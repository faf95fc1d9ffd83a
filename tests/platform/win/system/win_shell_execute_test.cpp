/*
 * Tests ShellExecuteA by replacing the program that opens addresses with a small script. The
 * script records how many arguments it got and what they were, and the test compares that record
 * with what it passed in. Requests that cannot be opened are checked by their result code alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win/system/shell_execute.h"
#include "support/temp_dir.h"

namespace {

// An opener that writes the number of its arguments and each argument on a line of its own.
class WinShellExecute : public ::testing::Test {
protected:
    void SetUp() override {
        opener_ = dir_.file("opener");
        record_ = dir_.file("record.txt");
        // The script writes to a ".part" file and renames it at the end, so Recorded finds either
        // no record or a complete one.
        std::ofstream(opener_) << "#!/bin/sh\n{ echo \"$#\"; for a; do echo \"$a\"; done; } > '" << record_ << ".part'\n"
                               << "mv '" << record_ << ".part' '" << record_ << "'\n";
        chmod(opener_.c_str(), 0755);
        SetAddressOpenerForTests(opener_.c_str());
    }
    void TearDown() override { SetAddressOpenerForTests(nullptr); }

    static intptr_t Code(HINSTANCE result) { return reinterpret_cast<intptr_t>(result); }
    // What the opener recorded, once it has run.
    std::string Recorded() {
        // The opener runs as a process of its own, so its record may come late. Polling gives up
        // after 500 waits of 10 ms, about five seconds, and the text returned then fails the
        // comparison.
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(record_);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(the opener did not run)";
    }

    testing_support::TempDir dir_;
    std::string opener_, record_;
};

TEST_F(WinShellExecute, TheAddressIsOneArgumentAndNoShellReadsIt) {
    const char* address = "http://example.org/a b;$(touch x)&c=\"\xCF\"";
    // ShellExecuteA reports success by a value above 32.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, 1)), 33);
    EXPECT_EQ(Recorded(), "1\nhttp://example.org/a b;$(touch x)&c=\"\xD0\x9F\"\n");  // UTF-8 at the start
}

TEST_F(WinShellExecute, TheFileBrowserOpensItsParameter) {
    // Only the parameter reaches the opener; the name of the file browser is dropped.
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "Explorer.exe", "http://example.org", nullptr, 1)), 33);
    EXPECT_EQ(Recorded(), "1\nhttp://example.org\n");
}

TEST_F(WinShellExecute, WhatCannotBeOpenedIsRefused) {
    struct Case {
        const char* operation;
        const char* file;
        const char* parameters;
        intptr_t code;
    } cases[] = {
        {"open", "", nullptr, SE_ERR_FNF},
        {"open", nullptr, nullptr, SE_ERR_FNF},
        {"open", "explorer", nullptr, SE_ERR_FNF},
        {"open", "--help", nullptr, SE_ERR_FNF},
        {"print", "http://example.org", nullptr, SE_ERR_NOASSOC},
        {"open", "program", "-x", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Code(ShellExecuteA(nullptr, c.operation, c.file, c.parameters, nullptr, 1)), c.code)
            << (c.file ? c.file : "(null)");
    // An opener that cannot be started must show in the result code.
    SetAddressOpenerForTests("/no/such/opener");
    EXPECT_EQ(Code(ShellExecuteA(nullptr, nullptr, "http://example.org", nullptr, nullptr, 1)), SE_ERR_FNF);
}

}  // namespace
