#pragma once
// A file in a test folder that exists but refuses to be opened for writing, also for
// root: a copy of a program that is running (Linux refuses writes to a busy executable).
// The program is stopped when the object goes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : path_(path) {
        std::filesystem::copy_file("/bin/sleep", path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            execl(path.c_str(), "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char ignored;
        // The write end closes on the successful exec: from then on the file is busy.
        while (read(ready[0], &ignored, 1) > 0) {
        }
        close(ready[0]);
    }
    ~ReadOnlyFile() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool Busy() const {
        const int fd = open(path_.c_str(), O_WRONLY);
        if (fd < 0) return true;
        close(fd);
        return false;
    }

private:
    std::string path_;
    pid_t child_ = -1;
};
