#pragma once
// Steps of DeleteFilesTogether on one file that fail, as a file the system may not change
// gives them (its fault seam), while a DeleteFault lives: moving it aside (step 0), putting it
// back (1) or deleting it (2), with the error number. Any thread; one DeleteFault at a time.
#include "storage/files/file_system.h"

#include <cctype>
#include <mutex>
#include <string>

class DeleteFault {
public:
    enum Step { kAside = 0, kBack = 1, kDelete = 2 };

    // The file by its name without the folders, in any case.
    DeleteFault(std::string fileName, Step step, int error) {
        {
            const std::lock_guard<std::mutex> lock(State().mutex);
            State().fileName = Lower(std::move(fileName));
            State().step = step;
            State().error = error;
            State().hits = 0;
        }
        SetFilesDeleteFaultHook(&Fail);
    }
    ~DeleteFault() { SetFilesDeleteFaultHook(nullptr); }
    DeleteFault(const DeleteFault&) = delete;
    DeleteFault& operator=(const DeleteFault&) = delete;

    // The steps it failed so far.
    int Hits() const {
        const std::lock_guard<std::mutex> lock(State().mutex);
        return State().hits;
    }

private:
    struct Fault {
        std::mutex mutex;
        std::string fileName;
        int step = kAside;
        int error = 0;
        int hits = 0;
    };
    static Fault& State() {
        static Fault fault;
        return fault;
    }
    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    static int Fail(const char* linuxPath, int step) {
        const std::lock_guard<std::mutex> lock(State().mutex);
        const std::string path(linuxPath);
        const size_t slash = path.find_last_of('/');
        if (Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) != State().fileName || step != State().step)
            return 0;
        ++State().hits;
        return State().error;
    }
};
