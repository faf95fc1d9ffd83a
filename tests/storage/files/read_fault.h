#pragma once
// Reads of one file that stop at a byte, as a failing disk or a file cut meanwhile gives them
// (dFile's read seam), while a ReadFault lives: every read that reaches the byte gives the
// bytes before it and then fails with the error number, or (error 0) finds the file's end
// there. Reads on any thread; one ReadFault at a time.
#include "storage/files/dfile.h"

#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>

class ReadFault {
public:
    // The file by its name without the folders, in any case (as the library finds its files).
    ReadFault(std::string fileName, int64_t at, int error) {
        {
            const std::lock_guard<std::mutex> lock(State().mutex);
            State().fileName = Lower(std::move(fileName));
            State().at = at;
            State().error = error;
            State().hits = 0;
        }
        dFile::SetReadFaultHook(&Stop);
    }
    ~ReadFault() { dFile::SetReadFaultHook(nullptr); }
    ReadFault(const ReadFault&) = delete;
    ReadFault& operator=(const ReadFault&) = delete;

    // The reads it stopped so far.
    int Hits() const {
        const std::lock_guard<std::mutex> lock(State().mutex);
        return State().hits;
    }

private:
    struct Fault {
        std::mutex mutex;
        std::string fileName;
        int64_t at = 0;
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
    static dFile::vReadFault Stop(const char* name, int64_t from, size_t bytes) {
        const std::lock_guard<std::mutex> lock(State().mutex);
        const std::string path(name);
        const size_t slash = path.find_last_of("\\/");
        if (Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) != State().fileName ||
            from + static_cast<int64_t>(bytes) <= State().at)
            return {};
        ++State().hits;
        return {.error = State().error, .most = from < State().at ? State().at - from : 0};
    }
};
