#pragma once
// Listings of one folder that fail, as a failing disk gives them (vFolderReads' seam), while a
// ListingFault lives: the folder does not open (after -1), or the read of its entries fails
// once it has given `after` entries, with the error number. Listings on any thread; one
// ListingFault at a time.
#include "platform/vcl/files_and_dates/folder_reads.h"

#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>

class ListingFault {
public:
    // The folder by its name without the folders above it, in any case.
    ListingFault(std::string folderName, int64_t after, int error) {
        {
            const std::lock_guard<std::mutex> lock(State().mutex);
            State().folderName = Lower(std::move(folderName));
            State().after = after;
            State().error = error;
            State().hits = 0;
        }
        vFolderReads::SetFaultHook(&Fail);
    }
    ~ListingFault() { vFolderReads::SetFaultHook(nullptr); }
    ListingFault(const ListingFault&) = delete;
    ListingFault& operator=(const ListingFault&) = delete;

    // The opens and reads it failed so far.
    int Hits() const {
        const std::lock_guard<std::mutex> lock(State().mutex);
        return State().hits;
    }

private:
    struct Fault {
        std::mutex mutex;
        std::string folderName;
        int64_t after = -1;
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
    static int Fail(const char* linuxPath, int64_t entriesRead) {
        const std::lock_guard<std::mutex> lock(State().mutex);
        std::string path(linuxPath);
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const size_t slash = path.find_last_of('/');
        if (Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) != State().folderName ||
            entriesRead != State().after)
            return 0;
        ++State().hits;
        return State().error;
    }
};
