#pragma once
// Tests of brovanta.so with the demo: a settings folder of their own, the demo bank and
// phrase made by the generator, and runs of the command-line tools.
#include "test_modules.h"

#include "support/temp_dir.h"
#include "tools/host/binary_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace integration {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class BrovantaSession : public testing::Test {
protected:
    BrovantaSession() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous = old;
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    }
    ~BrovantaSession() override {
        if (previous) setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }

    // A program with its arguments, each quoted for the shell; output kept.
    ToolRun Run(const char* program, const std::vector<std::string>& arguments) const {
        std::string command = std::string("'") + program + "'";
        for (const std::string& a : arguments) command += " '" + a + "'";
        command += " >'" + dir.file("stdout.txt") + "' 2>'" + dir.file("stderr.txt") + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir.file("stdout.txt")), Slurp(dir.file("stderr.txt"))};
    }

    // The demo's files in the test's folder, made once per test.
    std::string DemoBankFile() {
        MakeDemo();
        return dir.file("demo_bank.chunk");
    }
    std::string DemoPhraseFile() {
        MakeDemo();
        return dir.file("demo.mid");
    }
    std::vector<uint8_t> DemoBank() { return vsthost::readBinaryFile(DemoBankFile()); }

    testing_support::TempDir config;
    testing_support::TempDir dir;

private:
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void MakeDemo() {
        if (made) return;
        const ToolRun run = Run(kDemoGenerator, {dir.path().string()});
        ASSERT_EQ(run.status, 0) << run.err;
        made = true;
    }

    std::optional<std::string> previous;
    bool made = false;
};

}  // namespace integration
