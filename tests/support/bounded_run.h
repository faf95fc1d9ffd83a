#pragma once
// A program run for a test without a shell, bounded in time: one that hangs (on a FIFO, say) is
// killed after a minute and the run says so, so the test fails rather than waits for ever.
#include "child_exit.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct BoundedRun {
    bool ended = false;  // false: killed after a minute
    int status = -1;     // the exit status, -1 for a signal
    std::string out, err;
};

// Runs program with the arguments; its standard output and error go through files in folder.
inline BoundedRun RunBounded(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder) {
    const std::string outFile = folder + "/bounded_run.out", errFile = folder + "/bounded_run.err";
    BoundedRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (child < 0) return run;
    int status = 0;
    run.ended = ChildEnds(child, status);
    run.status = run.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    return run;
}

}  // namespace testing_support
